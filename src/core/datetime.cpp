#include "core/datetime.h"

#include <ctime>

namespace trevo {
namespace {
std::string Two(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

LocalTime LocalTime::Now() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string FormatMmDdYyyy(const LocalTime& t) {
  return Two(t.Month) + "/" + Two(t.Day) + "/" + std::to_string(t.Year);
}

std::string FormatHhMm00(const LocalTime& t) { return Two(t.Hour) + ":" + Two(t.Minute) + ":00"; }

std::string FormatMmmDYyyy(const LocalTime& t) {
  int m = (t.Month >= 1 && t.Month <= 12) ? t.Month - 1 : 0;
  return std::string(kMonths[m]) + " " + std::to_string(t.Day) + ", " + std::to_string(t.Year);
}

std::string FormatHhMmAmPm(const LocalTime& t) {
  int h = t.Hour % 12;
  if (h == 0) h = 12;
  return Two(h) + ":" + Two(t.Minute) + (t.Hour < 12 ? " AM" : " PM");
}

}  // namespace trevo
