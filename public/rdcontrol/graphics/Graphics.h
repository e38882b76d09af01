#pragma once

// The graphics room: what the control library draws with, and nothing that knows a component
// or a property. Bitmaps of premultiplied pixels and the painter that fills, blends, stretches
// (nine-grid) and writes text into them; the PNG codec, the picture base class, the PNG picture and the icon
// reader; colours and rectangles; font descriptions, font faces, the glyph cache and text layout; the window
// frame that hands a finished bitmap to a platform window. It includes from the platform layer only; the
// rooms above (persistence, controls, skin) build on it, never the other way round.

#include "public/rdcontrol/graphics/Bitmap.h"
#include "public/rdcontrol/graphics/ColorIdMap.h"
#include "public/rdcontrol/graphics/ColorValue.h"
#include "public/rdcontrol/graphics/Colors.h"
#include "public/rdcontrol/graphics/Font.h"
#include "public/rdcontrol/graphics/FontFace.h"
#include "public/rdcontrol/graphics/GlyphCache.h"
#include "public/rdcontrol/graphics/IconImage.h"
#include "public/rdcontrol/graphics/Painter.h"
#include "public/rdcontrol/graphics/PngCodec.h"
#include "public/rdcontrol/graphics/PngImage.h"
#include "public/rdcontrol/graphics/RdGraphic.h"
#include "public/rdcontrol/graphics/Rect.h"
#include "public/rdcontrol/graphics/TextLayout.h"
#include "public/rdcontrol/graphics/WindowFrame.h"
