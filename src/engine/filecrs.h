#pragma once
// The program's systems as GIS files store them: a projected system on the
// datum's own geographic system (NAD83 on GRS 1980, NAD27 on Clarke 1866),
// so that every GIS applies the datum shift it knows. A county system's
// ellipsoid, enlarged to the county's mean elevation, becomes a scale
// factor: k0 (a + h0) / a for the transverse Mercator and oblique rows, the
// ellipsoid scaling factor of the two-parallel Lambert for the Lambert rows.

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

// Whether the system of wkt is crs over area (the test of
// Engine::MatchFileCrs); nullopt, with error, when wkt is no system.
std::optional<bool> SameFileSystem(const std::string& wkt, const FileCrs& crs, const Area& area, std::string& error);
// The name a system's WKT gives it (empty when it is none).
std::string FileSystemName(const std::string& wkt);

}  // namespace trevo::engine
