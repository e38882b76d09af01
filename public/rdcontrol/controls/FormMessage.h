#pragma once
#include <functional>

// What happens to a form's window, as the form reports it to whoever watches the window (a
// form skin through TRdFormWndList). Each is sent after the form's own handling, except
// Showing (just before the window appears) and Destroyed (first thing in the destructor).
enum class TFormMessage {
  Created,         // the native window exists
  Destroyed,       // the form is being destroyed: forget it
  Showing,         // about to be shown (the window exists, not yet on the screen)
  Shown,           // shown
  Hidden,          // hidden by a Hide or Visible = False
  Moved,           // the position changed
  Resized,         // the size changed
  Minimized,       // minimised
  Restored,        // restored from minimised
  Activated,       // got the keyboard focus
  Deactivated,     // lost it
  Closing,         // Close was accepted; the window goes away next
  OpacityChanged,  // AlphaBlend or AlphaBlendValue changed
};

// A form's message procedure: TCustomForm::WindowProc.
using TFormWindowProc = std::function<void(TFormMessage message)>;
