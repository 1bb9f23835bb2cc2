/*
 * Finds the GDAL module on disk, opens it with dlopen and asks its entry point for the Library
 * object through which GDAL is used. Search and load run once, at the first LoadLibrary call; the
 * outcome, a library or a message, stays in the globals under one mutex and is given to later
 * callers. A path set with UseModuleFile therefore counts only before that call.
 */
#include "formats/gis/gislibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace trevo::gis {
namespace {

std::mutex gMutex;
Library* gLibrary = nullptr;
std::string gFailure;
bool gTried = false;
std::string gModuleFile;

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// Where the module may be: the file named, else lib/trevo/ beside the
// program's folder (the installed layout and the build tree's), else the
// program's own folder.
std::vector<std::filesystem::path> Candidates() {
  if (!gModuleFile.empty()) return {gModuleFile};
  // A file named here or by UseModuleFile is the only candidate: when it does not exist, the
  // installed places are not tried.
  if (const char* file = std::getenv("TREVO_GDAL_MODULE"); file && *file) return {file};
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty()) return {};
  return {folder.parent_path() / "lib" / "trevo" / kModuleName, folder / kModuleName};
}

Library* Load(std::string& error) {
  std::string tried;
  for (const std::filesystem::path& file : Candidates()) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      tried += (tried.empty() ? "" : ", ") + file.string();
      continue;
    }
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A file that exists but cannot be loaded ends the search: the message names it, and no later
    // candidate is tried.
    if (!handle) {
      const char* why = dlerror();
      error = "GIS files need GDAL, and its module " + file.string() + " cannot be loaded: " +
              (why ? why : "unknown reason") + ". Install the package libgdal32 (Debian 12).";
      return nullptr;
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, kEntryName));
    Library* library = entry ? entry(kInterfaceVersion) : nullptr;
    if (!library) {
      error = "GIS files need GDAL, and the module " + file.string() +
              " does not belong to this version of Trevo. Reinstall Trevo.";
      dlclose(handle);
      return nullptr;
    }
    // The module stays loaded for the program's life.
    return library;
  }
  error = "GIS files need GDAL, and Trevo's GDAL module " + std::string(kModuleName) + " was not found (looked for " +
          (tried.empty() ? std::string("it beside the program") : tried) + "). Reinstall Trevo.";
  return nullptr;
}

}  // namespace

Library* LoadLibrary(std::string& error) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gTried) {
    // Set before the load, so that a failure is remembered too and the search is not repeated.
    gTried = true;
    gLibrary = Load(gFailure);
  }
  if (!gLibrary) error = gFailure;
  return gLibrary;
}

bool Loaded() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gLibrary != nullptr;
}

void UseModuleFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(gMutex);
  gModuleFile = path;
}

}  // namespace trevo::gis
