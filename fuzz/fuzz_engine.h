#pragma once
// The one engine a fuzz target converts with, made once per process over the
// checkout's catalogue; with the NADCON grid or without one.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace trevo::fuzz {

inline std::shared_ptr<Engine> SharedEngine(bool withGrid) {
  static std::shared_ptr<Engine> engine = [withGrid] {
    EngineSettings settings;
    settings.CatalogueFile = TREVO_SOURCE_DIR "/data/catalogue.txt";
    settings.GridFile = withGrid ? TREVO_SOURCE_DIR "/data/grids/us_noaa_conus.tif" : "/nonexistent.tif";
    settings.UserProjectFile = withGrid ? "/tmp/fuzz_geodb_project.txt" : "";
    std::shared_ptr<Engine> e = CreateEngine("TrevoX.Trvo", settings);
    if (!e) std::abort();
    return e;
  }();
  return engine;
}

}  // namespace trevo::fuzz
