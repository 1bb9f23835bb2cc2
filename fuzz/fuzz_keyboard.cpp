// Feeds arbitrary texts to the keyboard entry window's boxes and presses
// Convert. The first byte picks the job's source side (geographic in one of
// the angle forms, or plane coordinates); NULs separate the boxes: Lat/North/Y,
// Long/East/X, name, number, elevation, geoid and ellipsoid height. A point
// the window lets through never holds an infinity or a NaN.
// Seeds: fuzz/seeds/keyboard

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/frmtrevoinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  trevo::JobSettings job;
  const char* forms[] = {"D", "M", "S", ""};
  job.SourceProjection = (data[0] & 0x04) ? 3 : 0;
  job.AngleFormat = forms[data[0] & 3];
  job.LatLongFormEnabled = (data[0] & 0x08) != 0;
  job.SourceUnitsHeading = (data[0] & 0x10) ? "(m)" : "(ft)";
  std::vector<std::string> boxes(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0) boxes.emplace_back();
    else boxes.back() += static_cast<char>(data[i]);
  }
  boxes.resize(7);

  trevo::frmTrevoInput w;
  w.Open(job);
  w.SetLatNorthY(boxes[0]);
  if (!boxes[1].empty()) w.SetLongEastX(boxes[1]);
  w.txtPointName = boxes[2];
  w.txtPointNumber = boxes[3];
  w.txtZC = boxes[4];
  w.txtHG = boxes[5];
  w.txtHE = boxes[6];
  const auto message = w.Convert();
  if (!message && w.Converted) {
    if (!std::isfinite(w.Elevation) || !std::isfinite(w.GeoidHeight) || !std::isfinite(w.EllipsoidHeight))
      std::abort();
    trevo::PointRecord point;
    w.CopyTo(point);
  }
  return 0;
}
