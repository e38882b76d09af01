/*
 * Gives the process's start time on the boot clock, in milliseconds. The start time in
 * /proc/self/stat counts clock ticks since boot, so it is comparable with CLOCK_BOOTTIME. Any read
 * or parse failure yields 0.
 */
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/ProcessClock.h"

double BootClockMs() {
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

double ProcessStartMs() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  return ProcessStartMsFromStat(line, sysconf(_SC_CLK_TCK));
}

double ProcessStartMsFromStat(const std::string& statLine, long ticksPerSecond) {
  // The last ')' ends the command name, which may itself hold spaces or ')'. For example, 12345
  // ticks at 100 per second give 123450 ms.
  const size_t nameEnd = statLine.rfind(')');
  if (nameEnd == std::string::npos || ticksPerSecond <= 0) return 0;
  // After the name come the fields from the third on (state); the start time is the 22nd.
  std::istringstream fields(statLine.substr(nameEnd + 1));
  std::string field;
  for (int number = 3; number <= 22; ++number)
    if (!(fields >> field)) return 0;
  char* end = nullptr;
  const unsigned long long ticks = std::strtoull(field.c_str(), &end, 10);
  if (end == field.c_str() || *end != '\0') return 0;
  return double(ticks) * 1000.0 / double(ticksPerSecond);
}
