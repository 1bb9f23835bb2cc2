#pragma once
// What the GIS tests share: the GDAL module of this build.

#include <gtest/gtest.h>

#include <string>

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

// A test that runs the program on files in a folder of its own, with this
// build's GDAL module.
class GisProgramTest : public ::testing::Test {
 protected:
  static std::string ModuleFile() { return (BinDir().parent_path() / "lib" / "trevo" / gis::kModuleName).string(); }
  ProgramRun Trevo(const std::string& args, const std::string& env = "") {
    return RunTrevo(dir.path(), args, "TREVO_GDAL_MODULE='" + ModuleFile() + "' " + env);
  }
  TempDir dir;
};

}  // namespace trevo::test
