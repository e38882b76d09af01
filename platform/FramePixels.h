#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WindowSystem.h"

// A frame handed to SetFrame as tightly packed premultiplied RGBA rows (4 bytes per pixel):
// the form every backend keeps. False, with rgba untouched, for no pixels, no size or a frame
// above 64 Mi pixels.
bool CopyFrameToRgba(const void* pixels, int width, int height, size_t stride, TFramePixelFormat format,
                     std::vector<uint8_t>& rgba);

// Makes every pixel of a packed RGBA frame outside the region's rectangles transparent (all
// bytes 0): the frame as the screen shows a window with that shape.
void ClearOutsideRegion(std::vector<uint8_t>& rgba, int width, int height,
                        const std::vector<TWindowRect>& region);
