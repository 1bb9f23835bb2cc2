#pragma once
// Geodetic database CSV lines for the tests of its reader and its jobs.

#include <string>

namespace trevo::test {

inline const char kHeader[] =
    "GSID,NAME,NAD83(07)LAT,NAD83(07)LON,NAD83(96)LAT,NAD83(96)LON,NAD83(86)LAT,NAD83(86)LON,NAD27_LAT,"
    "NAD27_LON,REF_LAT,REF_LON,NAVD88,NGVD29,COUNTY ZONE,NAD83(11)LAT,NAD83(11)LON";

// A record in kHeader's order: id, name, the 2007 pair, NAVD88, zone text.
inline std::string Station(const std::string& id, const std::string& name, const std::string& lat,
                           const std::string& lon, const std::string& navd88, const std::string& zone) {
  return id + "," + name + "," + lat + "," + lon + ",,,,,,,46.5,92.3," + navd88 + ",," + zone + ",,";
}

}  // namespace trevo::test
