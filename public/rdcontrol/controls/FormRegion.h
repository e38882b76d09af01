#pragma once
#include <optional>
#include <vector>

#include "platform/WindowSystem.h"

class TEllipseSize;

// The shape of a skinned window of width x height pixels, as rectangles in window coordinates
// (one per run of rows with the same horizontal extent): a rounded rectangle with corner
// ellipses of EllipseSize Width x Height, or with Ellipse off an octagon whose corners are cut
// diagonally Width pixels across and Height pixels down. None (the whole window shows) when
// both sizes are 0, the window has no area, or it is minimised or maximised.
std::optional<std::vector<TWindowRect>> FormRegion(int width, int height, const TEllipseSize& corners,
                                                   bool minimizedOrMaximized);
