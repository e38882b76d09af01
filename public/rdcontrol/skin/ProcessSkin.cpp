/*
 * Makes the main event loop first, so it outlives the skin.
 */
#include "public/rdcontrol/skin/ProcessSkin.h"

#include "platform/EventLoop.h"

TProcessSkin& TProcessSkin::Instance() {
  TEventLoop::Main();
  static TProcessSkin skin;
  return skin;
}
