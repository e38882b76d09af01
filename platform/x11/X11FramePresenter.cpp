/*
 * Presents premultiplied RGBA frames in an X window. Present first waits until no shared-memory
 * put is still reading the image. When the size changed, Resize reallocates the image and the
 * whole frame is converted instead of the named rectangles. Each rectangle is then converted and
 * sent: Send uses ShmPutImage when a segment is attached, otherwise PutImage strips copied out of
 * process memory. Repaint resends a clipped part of the image unchanged.
 */
#include "platform/x11/X11FramePresenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

TX11FramePresenter::TX11FramePresenter(xcb_connection_t* connection, xcb_window_t window, uint8_t depth,
                                       bool trySharedMemory)
    : FConnection(connection), FWindow(window), FDepth(depth), FTryShm(trySharedMemory) {
  FGc = xcb_generate_id(connection);
  xcb_create_gc(connection, FGc, window, 0, nullptr);
}

TX11FramePresenter::~TX11FramePresenter() {
  FreeImage();
  xcb_free_gc(FConnection, FGc);
}

void TX11FramePresenter::FreeImage() {
  if (FShmSegment) {
    // The last ShmPutImage may still be reading the segment, so it must finish before the segment
    // is detached.
    WaitForServer();
    xcb_shm_detach(FConnection, FShmSegment);
    FShmSegment = 0;
  }
  if (FShmId >= 0) {
    shmdt(FImage);
    FShmId = -1;
  }
  FImage = nullptr;
  FOwnImage.clear();
  FWidth = FHeight = 0;
}

bool TX11FramePresenter::Resize(int width, int height) {
  // false means the image kept its pixels, so only the changed rectangles need converting.
  if (width == FWidth && height == FHeight && FImage) return false;
  FreeImage();
  const size_t bytes = size_t(width) * size_t(height) * 4;
  if (FTryShm) {
    FShmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (FShmId >= 0) {
      void* address = shmat(FShmId, nullptr, 0);
      if (address != reinterpret_cast<void*>(-1)) {
        FShmSegment = xcb_generate_id(FConnection);
        // The checked attach is a round trip, so a refusal shows up here rather than as a later
        // asynchronous error.
        xcb_generic_error_t* error = xcb_request_check(
            FConnection, xcb_shm_attach_checked(FConnection, FShmSegment, uint32_t(FShmId), 0));
        if (error) {
          // A server that cannot reach the segment (another machine, other rights): PutImage.
          std::free(error);
          FShmSegment = 0;
          // Later resizes skip shared memory and go straight to process memory.
          FTryShm = false;
          shmdt(address);
        } else {
          FImage = static_cast<uint8_t*>(address);
        }
      }
      // Removed now: the segment lives until both sides detach, and nothing is left behind.
      shmctl(FShmId, IPC_RMID, nullptr);
      // After a failed attach the segment is already detached and removed; resetting the id keeps
      // FreeImage from calling shmdt again.
      if (!FImage) FShmId = -1;
    } else {
      FTryShm = false;
    }
  }
  if (!FImage) {
    FOwnImage.assign(bytes, 0);
    FImage = FOwnImage.data();
  }
  FWidth = width;
  FHeight = height;
  return true;
}

void TX11FramePresenter::WaitForServer() {
  // Only ShmPutImage sets FServerReading, so images in process memory never pay this round trip.
  if (!FServerReading) return;
  // A round trip: every request sent before it has been carried out.
  std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
  FServerReading = false;
}

void TX11FramePresenter::Convert(const uint8_t* rgba, const TWindowRect& r) {
  // Premultiplied RGBA to the little-endian ARGB32 / XRGB32 pixel: B, G, R, A in memory.
  for (int y = r.Top; y < r.Top + r.Height; ++y) {
    const uint8_t* s = rgba + (size_t(y) * size_t(FWidth) + size_t(r.Left)) * 4;
    uint8_t* d = FImage + (size_t(y) * size_t(FWidth) + size_t(r.Left)) * 4;
    for (int x = 0; x < r.Width; ++x, s += 4, d += 4) {
      // Example: RGBA bytes 10, 20, 30, 255 are stored as 30, 20, 10, 255.
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = s[3];
    }
  }
}

void TX11FramePresenter::Send(const TWindowRect& r) {
  if (r.Width <= 0 || r.Height <= 0) return;
  if (FShmSegment) {
    // The source is the whole FWidth x FHeight segment, and the rectangle is taken at the same
    // position in both the source and the window.
    xcb_shm_put_image(FConnection, FWindow, FGc, uint16_t(FWidth), uint16_t(FHeight), uint16_t(r.Left),
                      uint16_t(r.Top), uint16_t(r.Width), uint16_t(r.Height), int16_t(r.Left), int16_t(r.Top),
                      FDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, FShmSegment, 0);
    FServerReading = true;
    return;
  }
  const size_t rowBytes = size_t(r.Width) * 4;
  // The request length counts 4-byte units, and 64 bytes are kept for the header. With 65535 units
  // and a 1920-pixel row, 262076 / 7680 gives 34 rows per strip.
  const size_t maxBytes = size_t(xcb_get_maximum_request_length(FConnection)) * 4 - 64;
  // At least one row is sent, even when a single row exceeds the budget.
  const int rowsPerStrip = std::max<int>(1, int(maxBytes / rowBytes));
  for (int top = r.Top; top < r.Top + r.Height; top += rowsPerStrip) {
    const int rows = std::min(rowsPerStrip, r.Top + r.Height - top);
    FStrip.resize(rowBytes * size_t(rows));
    for (int y = 0; y < rows; ++y)
      std::memcpy(FStrip.data() + size_t(y) * rowBytes,
                  FImage + (size_t(top + y) * size_t(FWidth) + size_t(r.Left)) * 4, rowBytes);
    xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FWindow, FGc, uint16_t(r.Width), uint16_t(rows),
                  int16_t(r.Left), int16_t(top), 0, FDepth, uint32_t(FStrip.size()), FStrip.data());
  }
}

void TX11FramePresenter::Present(const uint8_t* rgba, int width, int height,
                                 const std::vector<TWindowRect>& rects) {
  // The limit of 32767 keeps every size and coordinate within the 16-bit fields of the requests.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
  WaitForServer();
  std::vector<TWindowRect> parts = rects;
  if (Resize(width, height)) parts = {{0, 0, width, height}};
  for (const TWindowRect& r : parts) Convert(rgba, r);
  for (const TWindowRect& r : parts) Send(r);
  xcb_flush(FConnection);
}

void TX11FramePresenter::Repaint(const TWindowRect& rect) {
  if (!FImage) return;
  // Clips the area to the image: a 50x50 area at -10,-10 sends 40x40 from 0,0.
  const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int right = std::min(rect.Left + rect.Width, FWidth),
            bottom = std::min(rect.Top + rect.Height, FHeight);
  if (right <= left || bottom <= top) return;
  Send({left, top, right - left, bottom - top});
  xcb_flush(FConnection);
}
