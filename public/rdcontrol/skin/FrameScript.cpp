/*
 * Turns a frame script into a list of timed steps, and formats frame numbers into picture names.
 * Parse walks the comma-separated items once: it appends frames and gives each group its time when
 * a d= key closes it. Frames left without a time get the image's duration or the default, and a
 * looping script is cut after its first range. Next then walks the finished steps and wraps to the
 * loop start. Every error is thrown as ERdgError.
 */
#include "public/rdcontrol/skin/FrameScript.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/TextCodec.h"
#include "public/rdcontrol/skin/RdgError.h"

namespace {

// Only digits that fill the whole text pass. Empty text, a plus sign, trailing characters, a value
// too large for int, or a minus sign (a value below zero) all report "is not a number", and a
// value above max reports the bound.
int ParseBounded(std::string_view text, int max, const char* what) {
  int value = 0;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, value);
  if (text.empty() || ec != std::errc() || end != last || value < 0)
    throw ERdgError("frame script: " + std::string(what) + " \"" + std::string(text) + "\" is not a number");
  if (value > max)
    throw ERdgError("frame script: " + std::string(what) + " " + std::string(text) + " is above " +
                    std::to_string(max));
  return value;
}

}  // namespace

TFrameScript TFrameScript::Parse(std::string_view script, int durationMs) {
  TFrameScript result;
  std::vector<TStep>& steps = result.FSteps;
  size_t timed = 0;     // steps that already have their time
  size_t rangeEnd = 0;  // after the first range and its way back
  // Every frame goes through add, so the step bound holds for single frames as well as for the
  // back half of a range.
  auto add = [&](int frame) {
    if (steps.size() >= MaxSteps)
      throw ERdgError("frame script: more than " + std::to_string(MaxSteps) + " frames");
    steps.push_back({frame, 0});
  };
  size_t pos = 0;
  // The <= lets the item after the last comma be read; once comma is the end, pos passes size and
  // the loop stops. Empty items such as the middle of "1,,2" are skipped.
  while (pos <= script.size()) {
    size_t comma = script.find(',', pos);
    if (comma == std::string_view::npos) comma = script.size();
    const std::string item = Trim(std::string(script.substr(pos, comma - pos)));
    pos = comma + 1;
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    // Keys are recognised before ranges, so "d=..." is never read as a range.
    if (eq != std::string::npos) {
      const std::string key = Trim(item.substr(0, eq));
      if (key != "d" && key != "duration") throw ERdgError("frame script: unknown key \"" + key + "\"");
      const int ms = ParseBounded(Trim(item.substr(eq + 1)), MaxTimeMs, "time");
      // The time is shared by the frames listed since the previous key, with integer division and
      // at least 1 ms each: "1,2,3,d=100" gives 33 each. A key with no new frames changes nothing.
      const size_t count = steps.size() - timed;
      for (size_t i = timed; i < steps.size(); ++i) steps[i].IntervalMs = std::max(1, int(ms / int(count)));
      timed = steps.size();
      continue;
    }
    const size_t dash = item.find('-');
    if (dash == std::string::npos) {
      add(ParseBounded(item, MaxFrame, "frame"));
      continue;
    }
    std::string_view last = std::string_view(item).substr(dash + 1);
    const bool back = !last.empty() && last.back() == 'r';
    if (back) last.remove_suffix(1);
    const int from = ParseBounded(Trim(item.substr(0, dash)), MaxFrame, "frame");
    const int to = ParseBounded(Trim(std::string(last)), MaxFrame, "frame");
    const int dir = to >= from ? 1 : -1;
    const size_t span = size_t(std::abs(to - from));
    // The count is taken before adding, so an oversized range fails at once. "3-6r" plays 3,4,5,6
    // and back 5,4, which is span 3 and count 4+2 = 6; "3-4r" has no way back.
    const size_t count = span + 1 + (back && span > 1 ? span - 1 : 0);
    if (steps.size() + count > MaxSteps)
      throw ERdgError("frame script: more than " + std::to_string(MaxSteps) + " frames");
    const int start = int(steps.size());
    for (int f = from;; f += dir) {
      add(f);
      if (f == to) break;
    }
    // Starts next to B and stops before A, so neither end is repeated.
    if (back)
      for (int f = to - dir; f != from; f -= dir) add(f);
    // Only the first range sets the loop start and the point where the steps are cut.
    if (result.FLoopStart < 0) {
      result.FLoopStart = start;
      rangeEnd = steps.size();
    }
  }
  if (steps.empty()) throw ERdgError("frame script: no frames");
  const size_t untimed = steps.size() - timed;
  if (untimed) {
    // The duration, capped at MaxTimeMs, is divided by all steps, including timed ones and those
    // cut off below: 1000 ms over 4 untimed steps gives 250 each.
    const int each =
        durationMs > 0 ? std::max(1, int(std::min(durationMs, MaxTimeMs) / steps.size())) : DefaultFrameMs;
    for (size_t i = timed; i < steps.size(); ++i) steps[i].IntervalMs = each;
  }
  // Cut after timing, so frames after the first range and its way back are dropped; Next wraps to
  // FLoopStart instead.
  if (result.Loops()) steps.resize(rangeEnd);
  return result;
}

size_t TFrameScript::Next(size_t position) const {
  // Past the last step, a looping script returns to its first range's first step. A non-looping
  // one stays where it is, which Ended reports.
  if (position + 1 < FSteps.size()) return position + 1;
  return Loops() ? size_t(FLoopStart) : position;
}

std::string FormatFrameName(const std::string& pattern, int frame) {
  std::string out;
  bool used = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    // "%%" writes one percent sign and skips the second.
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool left = false, zero = false;
    // Flags may come in any order and number. Each digit group reads at most three digits, so a
    // longer width leaves a digit where 'd' must stand and fails the check below.
    for (; j < pattern.size() && (pattern[j] == '-' || pattern[j] == '0'); ++j)
      (pattern[j] == '-' ? left : zero) = true;
    auto number = [&](int& value) {
      const size_t begin = j;
      while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - begin < 3)
        value = value * 10 + (pattern[j++] - '0');
    };
    int width = 0, precision = 0;
    number(width);
    if (j < pattern.size() && pattern[j] == '.') {
      ++j;
      number(precision);
    }
    if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'D') || width > 16 || precision > 16)
      throw ERdgError("frame name \"" + pattern + "\": only one %d may stand for the frame number");
    if (used) throw ERdgError("frame name \"" + pattern + "\": a second %d");
    used = true;
    std::string digits = std::to_string(frame);
    // Precision pads with zeros first, then width pads with spaces, or with zeros for the 0 flag
    // when no precision is given: "%03d" with 7 gives "007", "%5.3d" gives "  007" and "%-4d"
    // gives "7   ".
    if (digits.size() < size_t(precision)) digits.insert(0, size_t(precision) - digits.size(), '0');
    if (digits.size() < size_t(width)) {
      const size_t pad = size_t(width) - digits.size();
      if (left)
        digits.append(pad, ' ');
      else
        digits.insert(0, pad, zero && precision == 0 ? '0' : ' ');
    }
    out += digits;
    // i moves onto the d, and the loop's ++i steps past it.
    i = j;
  }
  return out;
}
