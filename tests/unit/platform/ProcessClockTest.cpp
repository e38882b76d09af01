#include <gtest/gtest.h>

#include <string>

#include "platform/ProcessClock.h"

// Field 22 of /proc/PID/stat, found past the last ')' whatever the program name holds.
TEST(ProcessClockTest, StartTimeIsReadFromTheStatLine) {
  const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 ";
  struct TCase {
    std::string Line;
    long TicksPerSecond;
    double Ms;
  } cases[] = {
      {"42 (qvb-installer)" + tail + "12345 999 7", 100, 123450.0},
      {"42 (qvb-installer)" + tail + "12345 999 7", 250, 49380.0},
      {"42 (a) (b) x)" + tail + "7 999", 100, 70.0},    // blanks and parentheses in the name
      {"42 (name 1 2 3 4 5)" + tail + "8", 100, 80.0},  // numbers in the name are not fields
      {"42 (short)" + tail, 100, 0.0},                  // no field 22
      {"42 (bad)" + tail + "12a 1", 100, 0.0},
      {"no name" + tail + "5", 100, 0.0},
      {"42 (zero ticks)" + tail + "5", 0, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(ProcessStartMsFromStat(c.Line, c.TicksPerSecond), c.Ms) << c.Line;
}

// This process started on the boot-time clock before now, and not long before: a start read
// on another clock (wall time, or ticks taken as milliseconds) would be far off.
TEST(ProcessClockTest, OwnStartIsOnTheBootClock) {
  const double start = ProcessStartMs();
  const double now = BootClockMs();
  ASSERT_GT(start, 0.0);
  EXPECT_LE(start, now);
  EXPECT_LT(now - start, 10 * 60 * 1000.0);
  EXPECT_GE(BootClockMs(), now);
}
