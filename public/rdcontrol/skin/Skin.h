#pragma once

// The skin room: skin packages, their definitions, named colours, skin images, the skin
// selector every control publishes (AllSkin) and the skin style component. It works on
// persistent objects through their published properties and knows no control class: the
// controls room above builds on it. It includes from persistence, graphics, support and the
// platform layer.

#include "public/rdcontrol/skin/GraphicCache.h"
#include "public/rdcontrol/skin/RdSkinClass.h"
#include "public/rdcontrol/skin/RdSkinClassDraw.h"
#include "public/rdcontrol/skin/RdSkinStyle.h"
#include "public/rdcontrol/skin/RdgImage.h"
#include "public/rdcontrol/skin/SkinColorTable.h"
#include "public/rdcontrol/skin/SkinDefinition.h"
#include "public/rdcontrol/skin/SkinRegistry.h"
