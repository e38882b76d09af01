#pragma once
#include <string>

// The boot-time clock: milliseconds since the system started, time spent suspended included,
// with fractions. Every process reads the same clock, and the kernel dates the start of each
// process by it, so times taken in different processes can be subtracted.
double BootClockMs();

// When this process started, on the boot-time clock, to the kernel's clock tick (10 ms on
// most systems); 0 when unknown.
double ProcessStartMs();

// The start time in one line of /proc/PID/stat (field 22, in clock ticks) as milliseconds; 0
// when the line does not have it. The program name in parentheses may itself hold blanks and
// parentheses, so the fields are counted from its last ')'.
double ProcessStartMsFromStat(const std::string& statLine, long ticksPerSecond);
