#pragma once
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "platform/WindowSystem.h"

// Puts a window's frames on the screen: the X image of the frame is kept in a shared-memory
// segment when the server offers MIT-SHM (and can attach it), else in process memory sent by
// PutImage in strips below the request size limit. Only the rectangles named are converted
// and sent.
class TX11FramePresenter {
 public:
  TX11FramePresenter(xcb_connection_t* connection, xcb_window_t window, uint8_t depth, bool trySharedMemory);
  ~TX11FramePresenter();
  TX11FramePresenter(const TX11FramePresenter&) = delete;
  TX11FramePresenter& operator=(const TX11FramePresenter&) = delete;

  // rgba: width x height premultiplied RGBA pixels, tightly packed.
  void Present(const uint8_t* rgba, int width, int height, const std::vector<TWindowRect>& rects);
  // Sends a part of the current image again (an exposed area).
  void Repaint(const TWindowRect& rect);
  bool SharedMemory() const { return FShmSegment != 0; }

 private:
  bool Resize(int width, int height);
  void FreeImage();
  void Convert(const uint8_t* rgba, const TWindowRect& r);
  void Send(const TWindowRect& r);
  void WaitForServer();

  xcb_connection_t* FConnection;
  xcb_window_t FWindow;
  xcb_gcontext_t FGc{0};
  uint8_t FDepth{24};
  bool FTryShm{false};
  int FWidth{0};
  int FHeight{0};
  uint8_t* FImage{nullptr};  // FWidth x FHeight pixels in the server's 32-bit ZPixmap order
  std::vector<uint8_t> FOwnImage;
  int FShmId{-1};
  uint32_t FShmSegment{0};
  bool FServerReading{false};  // a ShmPutImage may still read the segment
  std::vector<uint8_t> FStrip;
};
