/*
 * Reads the system clocks for TSteadyClock: a monotonic millisecond tick from steady_clock, and
 * local calendar time from gettimeofday, with its microseconds truncated to milliseconds.
 */
#include "platform/Clock.h"

#include <sys/time.h>

#include <chrono>
#include <ctime>

int64_t TSteadyClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TLocalTime TSteadyClock::LocalTime() const {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm parts{};
  time_t secs = tv.tv_sec;
  localtime_r(&secs, &parts);
  // tm counts years from 1900 and months from 0, so both are shifted: tm_year 121 and tm_mon 0
  // give 2021 and 1.
  return TLocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,         parts.tm_hour,
                    parts.tm_min,         parts.tm_sec,     int(tv.tv_usec / 1000)};
}
