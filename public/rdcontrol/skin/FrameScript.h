#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The frame script of an animated skin image: the part of its "imgname" between "<" and ">",
// for example "1,2,d=300,3-8r". Items are separated by commas:
//   N        one frame;
//   A-B      the frames from A to B, counting up or down; a range makes the animation loop;
//   A-Br     the range and back towards A again, without repeating A and B;
//   d=MS     (or duration=MS) the time of the frames listed since the previous such key, shared
//            equally among them.
// Frames without such a key share the image's duration (the time of one pass over every step),
// or show DefaultFrameMs each when the image gives none. After the first range (with its way
// back) playback continues with the range's first frame, so frames listed after it never play;
// a script without a range plays once and stays on its last frame.
// Scripts come from skin texts: frame numbers, step counts and times are bounded, and anything
// else is an ERdgError.
class TFrameScript {
 public:
  static constexpr int MaxFrame = 99999;
  static constexpr size_t MaxSteps = 1024;
  static constexpr int MaxTimeMs = 600000;
  static constexpr int DefaultFrameMs = 100;

  struct TStep {
    int Frame;
    int IntervalMs;  // how long the frame stays
    friend bool operator==(const TStep&, const TStep&) = default;
  };

  TFrameScript() = default;
  // durationMs: the image's "duration" (0 when it gives none).
  static TFrameScript Parse(std::string_view script, int durationMs);

  const std::vector<TStep>& Steps() const { return FSteps; }
  bool Loops() const { return FLoopStart >= 0; }
  // The step after position, or position itself when the script has ended there.
  size_t Next(size_t position) const;
  bool Ended(size_t position) const { return !Loops() && position + 1 >= FSteps.size(); }

 private:
  std::vector<TStep> FSteps;
  int FLoopStart{-1};  // the step that follows the last one; -1: no loop
};

// An animated picture name: the pattern before "<" with the frame number formatted into its one
// "%d" (flags "-" and "0", a width and a precision up to 16 are accepted, "%%" is a percent
// sign). ERdgError for any other "%" sequence or a second number.
std::string FormatFrameName(const std::string& pattern, int frame);
