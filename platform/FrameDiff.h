#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WindowSystem.h"

// The parts of a frame that differ from the previous one, as rectangles to send to the screen.
// Rows are compared in bands of bandRows; each band with a change gives the span of columns
// that changed in it, and neighbouring bands with overlapping spans merge into one rectangle.
// Both frames are width x height pixels of 4 bytes, tightly packed. An empty previous frame
// (or another size) means everything changed.
std::vector<TWindowRect> ChangedRects(const uint8_t* previous, const uint8_t* current, int width, int height,
                                      int bandRows = 16);
