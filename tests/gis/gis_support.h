#pragma once
// What the GIS tests share: the GDAL module of this build.

#include <gtest/gtest.h>

#include "formats/gis/gislibrary.h"
#include "support/testsupport.h"

namespace trevo::test {

inline gis::Library& Gdal() {
  static gis::Library* library = [] {
    gis::UseModuleFile((BinDir().parent_path() / "lib" / "trevo" / gis::kModuleName).string());
    std::string error;
    gis::Library* l = gis::LoadLibrary(error);
    if (!l) throw std::runtime_error(error);
    return l;
  }();
  return *library;
}

}  // namespace trevo::test
