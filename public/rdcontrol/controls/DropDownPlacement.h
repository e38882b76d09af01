#pragma once
#include "platform/WindowSystem.h"

// Where a drop-down list window opens (screen coordinates): directly below the face; above it
// when it would pass the bottom of the face's form and the form's top still holds it there;
// then kept on the monitor (moved up or left, its height cut to the monitor's).
TWindowRect PlaceDropDown(const TWindowRect& face, const TWindowRect& form, const TWindowRect& monitor,
                          int width, int height);
