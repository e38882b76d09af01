/*
 * Computes a drop-down list's screen rectangle: it starts just under the face, moves above it when
 * the form's bottom would be passed, and is then clamped onto the monitor.
 */
#include "public/rdcontrol/controls/DropDownPlacement.h"

#include <algorithm>

TWindowRect PlaceDropDown(const TWindowRect& face, const TWindowRect& form, const TWindowRect& monitor,
                          int width, int height) {
  TWindowRect r{face.Left, face.Top + face.Height, width, height};
  if (r.Top + height > form.Top + form.Height) {
    const int above = face.Top - height;
    // The list moves up only when all of it fits below the form's top; otherwise it stays below
    // and the monitor clamp that follows handles the overflow.
    if (above >= form.Top) r.Top = above;
  }
  r.Height = std::min(r.Height, monitor.Height);
  if (r.Top + r.Height > monitor.Top + monitor.Height) r.Top = monitor.Top + monitor.Height - r.Height;
  r.Top = std::max(r.Top, monitor.Top);
  r.Width = std::min(r.Width, monitor.Width);
  if (r.Left + r.Width > monitor.Left + monitor.Width) r.Left = monitor.Left + monitor.Width - r.Width;
  r.Left = std::max(r.Left, monitor.Left);
  return r;
}
