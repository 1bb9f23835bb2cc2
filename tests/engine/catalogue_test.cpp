// The catalogue and the map-sheet list satisfy everything the batch jobs and
// the window assume, checked from the data; and every row converts its point
// as PROJ's own program does on the row's definition (the table recorded by
// tests/fixtures/engine/record_catalogue.sh).

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/angles.h"
#include "engine_support.h"

namespace trevo::test {
namespace {

using engine::CatalogueRow;
using engine::Datum;

std::vector<const CatalogueRow*> CountyRows() {
  std::vector<const CatalogueRow*> rows;
  for (const auto& r : TheCatalogue().Rows)
    if (r.County && r.Code < 103) rows.push_back(&r);
  return rows;
}

TEST(Catalogue, ClassesOfCodes) {
  const auto& cat = TheCatalogue();
  for (int code : {0, 1, 2, 3, 4, 102, 103, 104, 105, 106, 107, 264, 265, 266, 267, 268})
    EXPECT_TRUE(cat.Find(code)) << code;
  for (int code = 5; code <= 101; ++code) EXPECT_TRUE(cat.Find(code) && cat.Find(code)->County) << code;
  for (int code = 108; code <= 204; ++code) {
    ASSERT_TRUE(cat.Find(code)) << code;
    const auto& r27 = *cat.Find(code);
    const auto& r83 = *cat.Find(code - 103);
    EXPECT_EQ(r27.RowDatum, Datum::NAD27);
    EXPECT_EQ(r27.County, r83.County);
    EXPECT_EQ(r27.Part, r83.Part);
  }
  EXPECT_FALSE(cat.Find(263)) << "263 is the user project, not a row";
  for (int code = 206; code <= 262; ++code) EXPECT_FALSE(cat.Find(code)) << code;
  for (const auto& r : cat.Rows) {
    EXPECT_EQ(r.RowDatum == Datum::NAD27, r.Code >= 103 && r.Code <= 265) << r.Code;
    EXPECT_EQ(r.Name.find_first_of("-:~"), std::string::npos) << r.Name;
  }
  EXPECT_EQ(cat.Find(0)->Method, "longlat");
  EXPECT_EQ(cat.Find(103)->Method, "longlat");
  EXPECT_EQ(*cat.Find(1)->Parameter("zone"), "15");
  EXPECT_EQ(*cat.Find(266)->Parameter("zone"), "14");
  EXPECT_EQ(*cat.Find(267)->Parameter("zone"), "16");
}

TEST(Catalogue, CountiesNumberedAlphabeticallyWithTheirZones) {
  std::map<int, std::vector<const CatalogueRow*>> byCounty;
  for (const auto* r : CountyRows()) byCounty[r->County].push_back(r);
  ASSERT_EQ(byCounty.size(), 87u);
  EXPECT_EQ(byCounty.begin()->first, 1);
  EXPECT_EQ(byCounty.rbegin()->first, 87);
  // Codes 5-101 in county order, names in alphabetical order.
  int expectCode = 5;
  std::string lastName;
  std::set<std::string> abbreviations;
  for (const auto& [n, rows] : byCounty) {
    const std::string name = rows[0]->Name.substr(0, rows[0]->Name.find(" County"));
    EXPECT_LT(lastName, name) << n;
    lastName = name;
    EXPECT_TRUE(abbreviations.insert(rows[0]->Abbreviation).second) << rows[0]->Abbreviation;
    for (const auto* r : rows) {
      EXPECT_EQ(r->Code, expectCode++) << name;
      EXPECT_EQ(r->Abbreviation, rows[0]->Abbreviation);
      EXPECT_EQ(r->StatePlaneZone, rows[0]->StatePlaneZone);
    }
  }
  EXPECT_EQ(expectCode, 102);
  const std::map<int, std::vector<std::pair<int, std::string>>> multi = {
      {4, {{8, "N"}, {9, "S"}}},
      {11, {{16, "N"}, {17, "S"}}},
      {16, {{22, "N"}, {23, "S"}, {24, "L"}}},
      {31, {{39, "N"}, {40, "S"}}},
      {38, {{47, "M"}, {48, "L"}}},
      {39, {{49, "N"}, {50, "S"}}},
      {69, {{80, "N"}, {81, "C"}, {82, "S"}, {83, "L"}}},
  };
  for (const auto& [n, rows] : byCounty) {
    const auto m = multi.find(n);
    if (m == multi.end()) {
      EXPECT_EQ(rows.size(), 1u) << n;
      EXPECT_EQ(rows[0]->Part, "");
      continue;
    }
    ASSERT_EQ(rows.size(), m->second.size()) << n;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->Code, m->second[i].first);
      EXPECT_EQ(rows[i]->Part, m->second[i].second);
      EXPECT_EQ(rows[i]->Method == "omerc", rows[i]->Part == "L") << rows[i]->Code;
    }
  }
  EXPECT_EQ(TheCatalogue().Find(47)->Name, "Lake County Mainland");
  EXPECT_EQ(TheCatalogue().Find(48)->Name, "Lake County North Shore");
}

// Each row against what the codes stand for in the batch jobs, the window's
// classes and the file formats: the six UTM rows and their zones, the state
// plane zones in the order of their zone numbers (01 North, 02 Central, 03
// South) and latitude bands, the NAD27 rows as their NAD83 rows on the other
// datum, the zone names the lookups use, and the North Shore strips.
TEST(Catalogue, EveryRowIsWhatItsCodeStandsFor) {
  const auto& cat = TheCatalogue();
  const std::map<int, std::string> utmZone = {{1, "15"},  {104, "15"}, {264, "14"},
                                              {265, "16"}, {266, "14"}, {267, "16"}};
  struct Zone {
    std::string Letter, Name;
    double South, North;
  };
  const std::map<int, Zone> statePlane = {{2, {"N", "North", 47.1, 49.5}},
                                          {3, {"C", "Central", 45.3, 47.1}},
                                          {4, {"S", "South", 43.5, 45.3}}};
  const std::map<std::string, std::string> partName = {
      {"", ""}, {"N", " North"}, {"C", " Central"}, {"S", " South"}, {"L", " North Shore"}, {"M", " Mainland"}};
  std::set<int> codes;
  for (const auto& r : cat.Rows) {
    SCOPED_TRACE("code " + std::to_string(r.Code) + " " + r.Name);
    codes.insert(r.Code);
    const int base = r.Code >= 103 && r.Code <= 205 ? r.Code - 103 : r.Code;
    if (base != r.Code && base >= 5) {
      // The NAD27 county and statewide rows are their NAD83 rows on the other
      // datum (the state plane zones have feet and a false origin of their own).
      const auto* r83 = cat.Find(base);
      ASSERT_TRUE(r83);
      EXPECT_EQ(r.Name, r83->Name + " NAD27");
      EXPECT_EQ(r.Method, r83->Method);
      EXPECT_EQ(r.Parameters, r83->Parameters);
      EXPECT_EQ(r.RowUnits, r83->RowUnits);
    }
    if (base == 0) {
      EXPECT_EQ(r.Method, "longlat");
      EXPECT_EQ(r.RowUnits, engine::Units::Degrees);
    } else if (const auto z = utmZone.find(r.Code); z != utmZone.end() || base == 1) {
      ASSERT_NE(z, utmZone.end());
      EXPECT_EQ(r.Method, "utm");
      EXPECT_EQ(r.Parameter("zone").value_or(""), z->second);
      EXPECT_EQ(r.Tag, "UTM" + z->second);
      EXPECT_NE(r.Name.find("Zone " + z->second), std::string::npos);
    } else if (const auto sp = statePlane.find(base); sp != statePlane.end()) {
      EXPECT_EQ(r.Method, "lcc");
      EXPECT_EQ(r.Tag, "SP" + sp->second.Letter);
      EXPECT_EQ(r.Name, "Kestava State Plane " + sp->second.Name + (base == r.Code ? " NAD83" : " NAD27"));
      ASSERT_TRUE(r.ZoneArea);
      EXPECT_DOUBLE_EQ(r.ZoneArea->South, sp->second.South);
      EXPECT_DOUBLE_EQ(r.ZoneArea->North, sp->second.North);
      EXPECT_DOUBLE_EQ(r.ZoneArea->West, cat.StateArea.West);
      EXPECT_DOUBLE_EQ(r.ZoneArea->East, cat.StateArea.East);
    } else if (base >= 5 && base <= 101) {
      ASSERT_TRUE(r.County) << "codes 5..101 and 108..204 are county systems";
      ASSERT_TRUE(r.ZoneArea);
      ASSERT_TRUE(partName.count(r.Part)) << r.Part;
      // The batch jobs look a zone up as county name, blank, zone name.
      EXPECT_TRUE(std::regex_match(r.Name, std::regex("[A-Z][a-z]+ County" + partName.at(r.Part) +
                                                      (base == r.Code ? "" : " NAD27"))));
      // North Shore: the oblique zones of Fenwick, Lake and Sandvik on the
      // shore strip, as wide as the county.
      EXPECT_EQ(r.Part == "L", base == 24 || base == 48 || base == 83);
      if (r.Part == "L") {
        EXPECT_EQ(r.Method, "omerc");
        EXPECT_TRUE(r.County == 16 || r.County == 38 || r.County == 69) << r.County;
        EXPECT_DOUBLE_EQ(r.ZoneArea->South, 47.1);
        EXPECT_DOUBLE_EQ(r.ZoneArea->North, 47.25);
        const auto* mainland = cat.Find(base - 1);
        ASSERT_TRUE(mainland && mainland->County == r.County && mainland->ZoneArea);
        EXPECT_DOUBLE_EQ(r.ZoneArea->West, mainland->ZoneArea->West);
        EXPECT_DOUBLE_EQ(r.ZoneArea->East, mainland->ZoneArea->East);
      } else {
        EXPECT_TRUE(r.Method == "tmerc" || r.Method == "lcc");
      }
    } else if (base == 102) {
      EXPECT_EQ(r.Tag, "STW");
      EXPECT_EQ(r.Method, "tmerc");
    } else if (r.Code == 268) {
      EXPECT_EQ(r.Tag, "STL");
      EXPECT_EQ(r.Method, "lcc");
    } else {
      ADD_FAILURE() << "a row with a code that stands for nothing";
    }
  }
  std::set<int> expected;
  for (int code = 0; code <= 205; ++code) expected.insert(code);
  for (int code = 264; code <= 268; ++code) expected.insert(code);
  EXPECT_EQ(codes, expected);
}

// The union of a county's zone areas.
engine::Area CountyArea(int county) {
  engine::Area a{90, -90, 180, -180};
  for (const auto* r : CountyRows()) {
    if (r->County != county) continue;
    a.South = std::min(a.South, r->ZoneArea->South);
    a.North = std::max(a.North, r->ZoneArea->North);
    a.West = std::min(a.West, r->ZoneArea->West);
    a.East = std::max(a.East, r->ZoneArea->East);
  }
  return a;
}

TEST(Catalogue, BatchJobLatitudeSplitsFallInsideTheirCounties) {
  // code north, code south, split latitude (packed DMS in the batch jobs).
  struct Split {
    int North, South;
    double Latitude;
  };
  const Split splits[] = {{8, 9, 48 + 1 / 60.0 + 12 / 3600.0},   {16, 17, 46 + 48 / 60.0 + 15 / 3600.0},
                          {22, 23, 47 + 53 / 60.0},              {39, 40, 47.5},
                          {49, 50, 48 + 59 / 60.0},              {80, 81, 47 + 50 / 60.0},
                          {81, 82, 47.25}};
  for (const auto& s : splits) {
    const auto& north = *TheCatalogue().Find(s.North);
    const auto& south = *TheCatalogue().Find(s.South);
    ASSERT_EQ(north.County, south.County);
    const auto area = CountyArea(north.County);
    EXPECT_GT(s.Latitude, area.South + 0.01) << s.North;
    EXPECT_LT(s.Latitude, area.North - 0.01) << s.North;
    // The zones meet at the split.
    EXPECT_NEAR(north.ZoneArea->South, s.Latitude, 1e-9) << s.North;
    EXPECT_NEAR(south.ZoneArea->North, s.Latitude, 1e-9) << s.South;
  }
}

TEST(Catalogue, CountiesLieInsideTheirStatePlaneZoneTheStateAndTheNadconGrid) {
  const engine::Area grid{20, 50, -130, -63};
  const auto& cat = TheCatalogue();
  const std::map<std::string, int> zoneCode = {{"N", 2}, {"C", 3}, {"S", 4}};
  for (const auto* r : CountyRows()) {
    const auto& a = *r->ZoneArea;
    const auto& sp = *cat.Find(zoneCode.at(r->StatePlaneZone))->ZoneArea;
    for (const auto& [lat, lon] : {std::pair{a.South, a.West}, {a.South, a.East}, {a.North, a.West}, {a.North, a.East}}) {
      EXPECT_TRUE(grid.Contains(lat, lon)) << r->Code;
      EXPECT_TRUE(cat.StateArea.Contains(lat, lon, 1e-9)) << r->Code;
      EXPECT_TRUE(sp.Contains(lat, lon, 1e-9)) << r->Code << " in zone " << r->StatePlaneZone;
    }
  }
  for (const auto& [lat, lon] : {std::pair{cat.StateArea.South - cat.StateMargin, cat.StateArea.West - cat.StateMargin},
                                 {cat.StateArea.North + cat.StateMargin, cat.StateArea.East + cat.StateMargin}})
    EXPECT_TRUE(grid.Contains(lat, lon)) << "the state and its margin lie inside the grid";
}

TEST(Catalogue, MapSheetListIsBuiltFromTheCountyAbbreviations) {
  std::set<std::string> abbreviations;
  for (const auto* r : CountyRows()) abbreviations.insert(r->Abbreviation);
  std::ifstream in(DataDir() / "mapsheets.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) names.push_back(line);
  ASSERT_EQ(names.size(), 217u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "csv"), 1);
  const std::regex form("([A-Z]{3,4})(_[A-Z]{2})?[0-9]");
  int suffixed = 0;
  std::set<std::string> covered;
  for (const auto& n : names) {
    if (n == "csv") continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(n, m, form)) << n;
    EXPECT_TRUE(abbreviations.count(m[1])) << n;
    covered.insert(m[1]);
    if (m[2].matched) ++suffixed;
  }
  EXPECT_EQ(suffixed, 88);
  EXPECT_EQ(covered, abbreviations) << "every county has a sheet";
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [&](const std::string& a, const std::string& b) { return upper(a) < upper(b); }));
}

TEST(Catalogue, BrokenRowIsReportedWithItsLineNumber) {
  TempDir dir;
  const auto path = dir / "broken.txt";
  WriteBytes(path, "# test\n0 | Geographic NAD83 | NAD83 | longlat | tag=GEO | deg\n"
                   "2 | Bad Zone | NAD83 | lcc | tag=SPN lat_0=46 lon_0=-93 x_0=0 y_0=0 | m\n");
  std::string error;
  EXPECT_FALSE(CreateEngine("TrevoX.Trvo", EngineSettings{path.string(), "", ""}, &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_NE(error.find("lat_1"), std::string::npos) << error;

  WriteBytes(path, "0 | Geographic NAD83 | NAD83 | longlat | tag=GEO\n");
  EXPECT_FALSE(CreateEngine("TrevoX.Trvo", EngineSettings{path.string(), "", ""}, &error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;

  // PROJ itself refuses: an oblique Mercator whose central line is meridional.
  WriteBytes(path, "0 | G | NAD83 | longlat | tag=GEO | deg\n\n"
                   "9 | Odd | NAD83 | omerc | tag=X lat_0=90 lonc=0 alpha=0 k_0=1 x_0=0 y_0=0 | m\n");
  EXPECT_FALSE(CreateEngine("TrevoX.Trvo", EngineSettings{path.string(), "", ""}, &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(Catalogue, EngineCannotStartWithoutItsCatalogueOrUnderAnotherName) {
  std::string error;
  EXPECT_FALSE(CreateEngine("TrevoX.Trvo", EngineSettings{"/nonexistent/catalogue.txt", "", ""}, &error));
  EXPECT_NE(error.find("not found"), std::string::npos);
  EXPECT_FALSE(CreateEngine("Other.Thing", EngineSettings{CataloguePath(), "", ""}, &error));
  EXPECT_TRUE(CreateEngine("TrevoX.Trvo", EngineSettings{CataloguePath(), "", ""}, &error));
}

TEST(Catalogue, RowWhoseDatumIsNotThatOfItsCodeRangeIsRefused) {
  TempDir dir;
  const auto path = dir / "datum.txt";
  std::string error;
  WriteBytes(path, "0 | G | NAD83 | longlat | tag=GEO | deg\n"
                   "103 | G27 | NAD83 | longlat | tag=GEO | deg\n");
  EXPECT_FALSE(CreateEngine("TrevoX.Trvo", EngineSettings{path.string(), "", ""}, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_NE(error.find("NAD27 code"), std::string::npos) << error;
  WriteBytes(path, "0 | G | NAD27 | longlat | tag=GEO | deg\n");
  EXPECT_FALSE(CreateEngine("TrevoX.Trvo", EngineSettings{path.string(), "", ""}, &error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(Catalogue, ReadsWithAnyLineEndAndAByteOrderMark) {
  std::ifstream in(CataloguePath(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string lf, cr;
  for (char c : text) {
    if (c == '\r') continue;
    lf += c;
    cr += c == '\n' ? '\r' : c;
  }
  TempDir dir;
  for (const std::string& bytes : {"\xEF\xBB\xBF" + lf, "\xEF\xBB\xBF" + cr, lf}) {
    WriteBytes(dir / "cat.txt", bytes);
    std::string error;
    EXPECT_TRUE(CreateEngine("TrevoX.Trvo", EngineSettings{(dir / "cat.txt").string(), "", ""}, &error))
        << error;
  }
}

// One row of engine/catalogue_proj.txt: the catalogue row as it was recorded,
// its point and what PROJ's proj made of it (header of the file).
struct Recorded {
  std::string Row;
  int Code = 0;
  double Lat = 0, Lon = 0, Easting = 0, Northing = 0, LatBack = 0, LonBack = 0;
  std::string Definition;
};

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  s.erase(0, s.find_first_not_of(" \t"));
  return s;
}

std::vector<Recorded> RecordedRows() {
  std::ifstream in(FixturePath("engine/catalogue_proj.txt"));
  std::vector<Recorded> rows;
  Recorded next;
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (line.rfind("= ", 0) == 0) {
      next = Recorded{};
      next.Row = Trimmed(line.substr(2));
    } else if (line.rfind("# +proj=", 0) == 0) {
      next.Definition = line.substr(2);
    } else if (!line.empty() && line[0] != '#') {
      std::istringstream fields(line);
      fields >> next.Code >> next.Lat >> next.Lon >> next.Easting >> next.Northing >> next.LatBack >> next.LonBack;
      EXPECT_FALSE(fields.fail()) << "catalogue_proj.txt: " << line;
      rows.push_back(next);
    }
  }
  return rows;
}

// The catalogue's lines by number, as the file holds them.
std::vector<std::string> CatalogueLines() {
  std::ifstream in(CataloguePath(), std::ios::binary);
  std::vector<std::string> lines{""};
  for (std::string line; std::getline(in, line);) lines.push_back(Trimmed(line));
  return lines;
}

constexpr const char* kReRecord =
    "a row changed on purpose is re-recorded with bash tests/fixtures/engine/record_catalogue.sh "
    "and its note in data/catalogue.md brought into line";

TEST(Catalogue, EveryRowIsTheOneRecordedBesideTheProjTable) {
  const auto recorded = RecordedRows();
  const auto lines = CatalogueLines();
  std::map<int, const Recorded*> byCode;
  for (const auto& r : recorded) {
    EXPECT_TRUE(byCode.emplace(r.Code, &r).second) << "code " << r.Code << " recorded twice";
    EXPECT_TRUE(TheCatalogue().Find(r.Code)) << "code " << r.Code << " is recorded but not in the catalogue; "
                                             << kReRecord;
  }
  for (const auto& row : TheCatalogue().Rows) {
    const auto it = byCode.find(row.Code);
    if (it == byCode.end()) {
      ADD_FAILURE() << "code " << row.Code << " has no recorded point; " << kReRecord;
      continue;
    }
    EXPECT_EQ(lines.at(row.Line), it->second->Row)
        << "code " << row.Code << " (catalogue line " << row.Line << ") is not the row recorded; " << kReRecord;
  }
}

TEST(Catalogue, EveryRowTakesItsPointWhereProjTakesItAndBack) {
  auto e = MakeEngine();
  const auto recorded = RecordedRows();
  ASSERT_EQ(recorded.size(), TheCatalogue().Rows.size());
  for (const auto& r : recorded) {
    const CatalogueRow* row = TheCatalogue().Find(r.Code);
    if (!row) continue;  // reported by the test above
    SCOPED_TRACE("code " + std::to_string(r.Code) + " " + row->Name + ": " +
                 (r.Definition.empty() ? "longlat" : r.Definition));
    // The row's own datum, so that no NADCON shift enters; the grid in the
    // row's units (plain codes are US survey feet, "M" meters).
    const std::string geo = row->RowDatum == Datum::NAD83 ? "0" : "103";
    const bool meters = row->RowUnits == engine::Units::Meters;
    const std::string text = row->Geographic() ? geo : std::to_string(r.Code) + (meters ? "M" : "");
    const double oneMillimeter = row->RowUnits == engine::Units::UsFeet ? 0.001 / kUsFoot : 0.001;

    const Result fwd = Vert(*e, 0, r.Lat, r.Lon, geo, text, "D");
    ASSERT_EQ(fwd.Status, 0);
    if (row->Geographic()) {
      EXPECT_NEAR(engine::UnpackDms(fwd.Y), r.Northing, 1e-9) << "latitude";
      EXPECT_NEAR(engine::UnpackDms(fwd.X), r.Easting, 1e-9) << "longitude";
      continue;
    }
    EXPECT_NEAR(fwd.X, r.Easting, oneMillimeter) << "easting";
    EXPECT_NEAR(fwd.Y, r.Northing, oneMillimeter) << "northing";

    const Result back = Vert(*e, 0, r.Northing, r.Easting, text, geo);
    ASSERT_EQ(back.Status, 0);
    EXPECT_NEAR(engine::UnpackDms(back.Y), r.LatBack, 1e-9) << "latitude";
    EXPECT_NEAR(engine::UnpackDms(back.X), r.LonBack, 1e-9) << "longitude";
  }
}

}  // namespace
}  // namespace trevo::test
