#pragma once

// The skin room: skin packages, their definitions, named colours, selectors and styles, applied
// to the controls below it. It builds on the controls, persistence and graphics rooms; nothing
// below includes from it. The skin options that controls publish themselves (skin class,
// form-skin options, skin style component) stay in the controls room, since controls own them.

#include "public/rdcontrol/skin/SkinColorTable.h"
