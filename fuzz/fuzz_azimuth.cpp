// Feeds arbitrary bytes to the reading of a typed azimuth or bearing (the
// forward computation's azimuth field), in the lat/long form the first byte
// picks; an azimuth read lies in [0, 360) and reads back from the texts the
// program shows it in, to their 0.001".
// Seeds: fuzz/seeds/azimuth

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/inverse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char form = "DMS"[data[0] % 3];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::optional<double> azimuth = trevo::ParseAzimuth(text, form);
  if (!azimuth) return 0;
  if (!(*azimuth >= 0 && *azimuth < 360)) std::abort();
  auto near = [&](const std::string& shown) {
    const std::optional<double> back = trevo::ParseAzimuth(shown, 'D');
    if (!back) std::abort();
    double d = std::fabs(*back - *azimuth);
    d = std::fmin(d, 360 - d);
    if (d > 0.0006 / 3600) std::abort();
  };
  near(trevo::AzimuthText(*azimuth));
  near(trevo::BearingText(*azimuth));
  return 0;
}
