#pragma once
#include <memory>
#include <string>

#include "platform/WindowSystem.h"
#include "public/rdcontrol/graphics/Bitmap.h"
#include "public/rdcontrol/graphics/Font.h"
#include "public/rdcontrol/graphics/Rect.h"

// The small pop-up window that shows a hint text: borderless, above every window, never focused,
// not in the taskbar. It is drawn in the screen's hint look (a pale fill, a one-pixel frame, the
// text in Roboto) and placed below and to the right of the pointer, kept on the pointer's
// monitor. The native window exists only while the hint shows.
class THintWindow {
 public:
  THintWindow();
  ~THintWindow();
  THintWindow(const THintWindow&) = delete;
  THintWindow& operator=(const THintWindow&) = delete;

  // The font, colours and padding of the hint look.
  static TFont HintFont();
  static constexpr TColor FillColor = 0x00FDF9F4;   // pale blue-white
  static constexpr TColor FrameColor = 0x00633A12;  // the title bar's deep blue
  static constexpr TColor TextColor = 0x003D2B23;   // the notice windows' dark slate
  static constexpr int PaddingX = 5;
  static constexpr int PaddingY = 3;
  // Widest line before the text wraps.
  static constexpr int MaxTextWidth = 400;
  // Below the pointer: room for the pointer's own picture.
  static constexpr int PointerOffsetX = 2;
  static constexpr int PointerOffsetY = 20;

  // The size the text needs: its lines, the padding and the frame.
  static TSize Measure(const std::string& text);
  // The lines the text takes in the hint (line breaks and wrapping).
  static int LineCount(const std::string& text);
  // Where a hint of that size shows for the pointer at a screen point: below and to the right
  // of it; moved left to stay on the work area, and above the pointer when there is no room
  // below.
  static TWindowRect Place(TPoint pointer, TSize size, const TWindowRect& workArea);
  // The hint drawn at its measured size.
  static TBitmap Render(const std::string& text);

  // Shows (or changes) the hint for the pointer at a screen point.
  void ShowAt(TPoint pointer, const std::string& text);
  void Hide();
  bool Visible() const { return FWindow != nullptr; }
  const std::string& Text() const { return FText; }
  // The native window while the hint shows; null otherwise.
  TNativeWindow* NativeWindow() const { return FWindow.get(); }

 private:
  std::unique_ptr<TNativeWindow> FWindow;
  std::string FText;
};
