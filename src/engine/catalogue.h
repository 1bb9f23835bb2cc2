#pragma once
// The projection catalogue: one row per projection code, read from a text
// file at start (format in data/catalogue.md). Rows are data, not code: the
// engine builds each row's PROJ definition from its method and parameters.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trevo::engine {

enum class Datum { NAD27, NAD83 };
enum class Units { Degrees, Meters, UsFeet };

// Latitude and longitude limits in decimal degrees (west negative).
struct Area {
  double South = 0, North = 0, West = 0, East = 0;
  bool Contains(double lat, double lon, double margin = 0) const {
    return lat >= South - margin && lat <= North + margin && lon >= West - margin &&
           lon <= East + margin;
  }
};

struct CatalogueRow {
  int Code = 0;
  int Line = 0;              // line of the catalogue file, for messages
  std::string Name;          // display name: no "-", ":" or "~"
  Datum RowDatum = Datum::NAD83;
  std::string Method;        // longlat, utm, tmerc, lcc, omerc
  std::vector<std::pair<std::string, std::string>> Parameters;  // in file order
  Units RowUnits = Units::Meters;  // units of x_0, y_0 and h

  // County rows (parameter county=): number 1..87, zone part letter
  // (N, C, S, L North Shore, M Mainland; empty for a single-zone county),
  // abbreviation, state plane zone letter and the zone's area.
  int County = 0;
  std::string Part;
  std::string Abbreviation;
  std::string StatePlaneZone;
  std::optional<Area> ZoneArea;
  std::string Tag;           // non-county rows: the text between the dashes

  bool Geographic() const { return Method == "longlat"; }
  std::optional<std::string> Parameter(const std::string& key) const;
};

struct Catalogue {
  std::string StateName = "Kestava";
  Area StateArea{-90, 90, -180, 180};
  double StateMargin = 0;   // degrees added around the state's area
  std::vector<CatalogueRow> Rows;  // in file order
  std::map<int, std::size_t> ByCode;

  const CatalogueRow* Find(int code) const;
};

// Reads the catalogue; nullopt with "file line N: reason" in error when the
// file is missing or a row is broken.
std::optional<Catalogue> ReadCatalogue(const std::string& path, std::string& error);

// Shortest round-trip decimal text of a number in fixed notation ("." whatever
// the locale).
std::string NumberText(double value);
// Strict decimal number of a whole text; nullopt when it is not one.
std::optional<double> ParseDecimal(const std::string& text);

}  // namespace trevo::engine
