#pragma once
#include <string>

// The screen's pixels per inch: the "Xft.dpi" entry of the X resource database text when it
// has a positive value, else from the screen's width in pixels and in millimetres (96 when the
// millimetres are unknown).
int ScreenDpi(const std::string& resources, int widthPixels, int widthMillimetres);
