#pragma once
// Dates and times in the program's fixed English forms, whatever the locale.

#include <ctime>
#include <string>

namespace trevo {

struct LocalTime {
  int Year = 2000, Month = 1, Day = 1;  // Month 1..12
  int Hour = 0, Minute = 0, Second = 0;
  static LocalTime Now();
};

std::string FormatMmDdYyyy(const LocalTime& t);   // "12/18/2026"
std::string FormatHhMm00(const LocalTime& t);     // "14:05:00"
std::string FormatMmmDYyyy(const LocalTime& t);   // "Dec 18, 2026"
std::string FormatHhMmAmPm(const LocalTime& t);   // "02:05 PM"

}  // namespace trevo
