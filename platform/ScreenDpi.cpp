/*
 * Chooses a screen DPI from the Xft.dpi resource, else from the screen's pixel and millimetre
 * widths, else 96.
 */
#include "platform/ScreenDpi.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Carriage returns are stripped only at the end, so a CR LF line still yields its bare value.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The value of "Xft.dpi" (the last entry wins, as in the resource database); 0 when absent.
double XftDpi(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  double dpi = 0;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    // The key before the first colon must be exactly Xft.dpi, case included, and the whole value a
    // finite number: "144" counts, "144dpi" does not.
    if (colon == std::string::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string value = Trim(line.substr(colon + 1));
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (end != value.c_str() && *end == 0 && std::isfinite(v)) dpi = v;
  }
  return dpi;
}

}  // namespace

int ScreenDpi(const std::string& resources, int widthPixels, int widthMillimetres) {
  const double xft = XftDpi(resources);
  // Only values from 1 up to but not including 10000 are taken; otherwise 1920 pixels across 508
  // mm give 1920 × 25.4 / 508 = 96.
  if (xft >= 1 && xft < 10000) return int(std::lround(xft));
  if (widthPixels <= 0 || widthMillimetres <= 0) return 96;
  return int(std::lround(widthPixels * 25.4 / widthMillimetres));
}
