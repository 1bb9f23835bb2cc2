#pragma once
// What the engine's tests share: an engine on the project's catalogue and the
// shared NADCON grid, a call helper, and the catalogue itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "support/testsupport.h"

namespace trevo::test {

inline std::filesystem::path DataDir() {
  // tests/fixtures -> the checkout -> data/ (the catalogue as committed).
  return FixturePath("x").parent_path().parent_path().parent_path() / "data";
}
inline std::string CataloguePath() { return (DataDir() / "catalogue.txt").string(); }
// TREVO_GRIDS when ctest sets it, else the build's default (the shared copy
// beside the checkout, or the project's own in data/grids).
inline std::string GridPath() {
  const char* dir = std::getenv("TREVO_GRIDS");
  const std::filesystem::path grids = dir && *dir ? std::filesystem::path(dir) : GridDir();
  return (grids / "us_noaa_conus.tif").string();
}

inline std::unique_ptr<Engine> MakeEngine(const std::string& userFile = "",
                                          const std::string& grid = GridPath(),
                                          const std::string& catalogue = CataloguePath()) {
  std::string error;
  auto e = CreateEngine("TrevoX.Trvo", EngineSettings{catalogue, grid, userFile}, &error);
  EXPECT_TRUE(e) << error;
  return e;
}

inline const engine::Catalogue& TheCatalogue() {
  static const engine::Catalogue cat = [] {
    std::string error;
    auto c = engine::ReadCatalogue(CataloguePath(), error);
    if (!c) throw std::runtime_error(error);
    return *c;
  }();
  return cat;
}

struct Result {
  int16_t Status = 0;
  double Y = 0, X = 0, Elevation = 0;
  std::string Theta;
};

// One TrevoVert call with the ten arguments.
inline Result Vert(Engine& e, int fromCodeOrText, double y, double x, const std::string& from,
                   const std::string& to, const std::string& form = "D", double elevation = 0) {
  (void)fromCodeOrText;
  Result r;
  double el = elevation;
  std::string s = from, t = to, f = form;
  r.Status = e.TrevoVert(y, x, el, s, r.Y, r.X, el, t, r.Theta, f);
  r.Elevation = el;
  return r;
}

inline constexpr double kUsFoot = 1200.0 / 3937.0;

// Meters between two nearby geographic points (degrees).
inline double GroundDistance(double lat1, double lon1, double lat2, double lon2) {
  const double r = 6371000.0;
  const double dy = (lat1 - lat2) * M_PI / 180 * r;
  const double dx = (lon1 - lon2) * M_PI / 180 * r * std::cos(lat1 * M_PI / 180);
  return std::hypot(dx, dy);
}

}  // namespace trevo::test
