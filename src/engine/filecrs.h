#pragma once
// The program's systems as GIS files store them: a projected system on the
// datum's own geographic system (NAD83 on GRS 1980, NAD27 on Clarke 1866),
// so that every GIS applies the datum shift it knows. A county system's
// ellipsoid, enlarged to the county's mean elevation, becomes a scale
// factor: k0 (a + h0) / a for the transverse Mercator and oblique rows, the
// ellipsoid scaling factor of the two-parallel Lambert for the Lambert rows.

#include <memory>
#include <optional>
#include <string>

#include "engine/catalogue.h"
#include "engine/engine.h"

namespace trevo::engine {

// The forms of a catalogue row with its coordinates in metres or in US
// survey feet (a geographic row is in degrees whatever meters says);
// nullopt, with the reason in error, for a row that has none.
std::optional<FileCrs> FileCrsOfRow(const CatalogueRow& row, bool meters, std::string* error = nullptr);

// The user-defined project system (on NAD27).
std::optional<FileCrs> FileCrsOfProject(const UserProject& project, bool meters, std::string* error = nullptr);

// A GIS file's system (its WKT), read once and compared with the
// program's: the test of Engine::MatchFileCrs.
class FileSystemMatcher {
 public:
  explicit FileSystemMatcher(const std::string& wkt);
  ~FileSystemMatcher();
  FileSystemMatcher(const FileSystemMatcher&) = delete;
  FileSystemMatcher& operator=(const FileSystemMatcher&) = delete;
  // Whether the text is a system PROJ knows.
  bool Valid() const;
  // The name the file gives its system.
  const std::string& Name() const;
  // Whether a row in those units can be the file's system at all: its
  // datum's family, geographic or not, its unit (without making the row's
  // system).
  bool MayBe(const CatalogueRow& row, bool meters) const;
  // Whether crs is the file's system: datums of one family (NAD83, NAD27),
  // and the corners and the centre of area within a millimetre.
  bool Same(const FileCrs& crs, const Area& area) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace trevo::engine
