// Spreadsheet jobs: what an .xlsx or .ods target holds as GDAL reads it (its
// cells' kinds too), and sources read in the delimited input layout.

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/gis/gisfiles.h"
#include "gis/gis_support.h"

namespace trevo::test {
namespace {

namespace fs = std::filesystem;

// A cell as GDAL reads it with its own guess of the columns' kinds: "" for
// an empty one, else its text, with '#' before a number's.
using SheetRows = std::vector<std::vector<std::string>>;

SheetRows CellsOf(const fs::path& file) {
  Gdal();  // GDAL's drivers are registered by the module
  // The first row among the others.
  const char* setting = file.extension() == ".ods" ? "OGR_ODS_HEADERS" : "OGR_XLSX_HEADERS";
  CPLSetThreadLocalConfigOption(setting, "DISABLE");
  GDALDatasetH ds = GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  EXPECT_TRUE(ds) << file;
  SheetRows rows;
  if (!ds) return rows;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    std::vector<std::string> row;
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
      const bool number = OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, i)) == OFTReal ||
                          OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, i)) == OFTInteger;
      row.push_back(!OGR_F_IsFieldSetAndNotNull(f, i) ? ""
                                                        : (number ? "#" : "") + std::string(OGR_F_GetFieldAsString(f, i)));
    }
    rows.push_back(row);
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  CPLSetThreadLocalConfigOption(setting, nullptr);
  return rows;
}

class SheetJob : public GisProgramTest {};

constexpr char kPoints[] =
    "45.3,93.15,BRASS CAP,0012,912.35\r\n"
    "46.03,94.12,Caf\xe9 P1,102,897.1\r\n";

// Points to each kind in the standard layout: numbers and names as text
// cells, coordinates and elevations as numbers to the accuracy, no row of
// headings; and back, the same points.
TEST_F(SheetJob, PointsGoThereAndBack) {
  WriteBytes(dir / "in.csv", kPoints);
  for (const char* target : {"out.xlsx", "out.ods", "OUT2.XLSX"}) {
    SCOPED_TRACE(target);
    const ProgramRun run = Trevo(std::string("-Q in.csv ") + target + " -SF2 -TF23 -SP1 -TP4 -SUE -TUE -F4 -A2");
    ASSERT_EQ(run.status, 0) << run.err;
    const SheetRows rows = CellsOf(dir / target);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GE(rows[0].size(), 5u);
    EXPECT_EQ(rows[0][0].substr(0, 1), "#");
    EXPECT_NEAR(std::stod(rows[0][0].substr(1)), 510612.94, 1e-9);  // to the hundredth
    EXPECT_EQ(rows[0][2], "BRASS CAP");
    EXPECT_EQ(rows[0][3], "0012");
    EXPECT_EQ(rows[0][4], "#912.35");
    EXPECT_EQ(rows[1][2], "Caf\xc3\xa9 P1");

    const ProgramRun back = Trevo(std::string("-Q ") + target + " back.csv -SF21 -TF2 -SP4 -TP4 -SUE -TUE -A2");
    ASSERT_EQ(back.status, 0) << back.err;
    const std::string text = ReadBytes(dir / "back.csv");
    EXPECT_NE(text.find(rows[0][0].substr(1) + "," + rows[0][1].substr(1) + ",BRASS CAP,0012,912.35"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(",Caf\xc3\xa9 P1,102,897.10"), std::string::npos) << text;
  }
}

// A source sheet: a row of headings first, cells of text and of numbers,
// an empty row passed by, and a row without coordinates named by its row
// number with exit status 4.
TEST_F(SheetJob, ASourceIsReadByTheLayout) {
  Gdal();
  for (const char* name : {"in.xlsx", "in.ods"}) {
    SCOPED_TRACE(name);
    GDALDriverH driver = GDALGetDriverByName(std::string(name).ends_with("ods") ? "ODS" : "XLSX");
    GDALDatasetH ds = GDALCreate(driver, (dir / name).c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_TRUE(ds);
    OGRLayerH layer = GDALDatasetCreateLayer(ds, "first", nullptr, wkbNone, nullptr);
    const OGRFieldType kinds[] = {OFTReal, OFTReal, OFTString, OFTString, OFTReal};
    const char* captions[] = {"Latitude", "Longitude", "Name", "Number", "Elevation"};
    for (int i = 0; i < 5; ++i) {
      OGRFieldDefnH fd = OGR_Fld_Create(captions[i], kinds[i]);
      OGR_L_CreateField(layer, fd, TRUE);
      OGR_Fld_Destroy(fd);
    }
    struct Cells {
      double y, x;
      const char *name, *number;
      double elevation;
    };
    const Cells cells[] = {{453000, 930900, "BRASS, CAP", "0012", 912.35},
                           {0, 0, nullptr, nullptr, 0},
                           {0, 0, "NO PLACE", "7", 1},
                           {460148, 940712, "P2", "102", 897.1}};
    for (const Cells& c : cells) {
      OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
      if (c.name) {
        if (c.y != 0) OGR_F_SetFieldDouble(f, 0, c.y);
        if (c.x != 0) OGR_F_SetFieldDouble(f, 1, c.x);
        OGR_F_SetFieldString(f, 2, c.name);
        OGR_F_SetFieldString(f, 3, c.number);
        OGR_F_SetFieldDouble(f, 4, c.elevation);
      }
      ASSERT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
      OGR_F_Destroy(f);
    }
    // A second sheet is not read.
    OGRLayerH other = GDALDatasetCreateLayer(ds, "second", nullptr, wkbNone, nullptr);
    OGRFieldDefnH fd = OGR_Fld_Create("Y", OFTReal);
    OGR_L_CreateField(other, fd, TRUE);
    OGR_Fld_Destroy(fd);
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(other));
    OGR_F_SetFieldDouble(f, 0, 450000);
    OGR_L_CreateFeature(other, f);
    OGR_F_Destroy(f);
    GDALClose(ds);

    fs::remove(dir / "out.csv");
    const ProgramRun run = Trevo(std::string("-Q ") + name + " out.csv -SF21 -TF2 -SP1 -TP1 -SUE -TUE -F1");
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("line 4, point 7 \"NO PLACE\": no coordinates"), std::string::npos) << run.err;
    const std::string text = ReadBytes(dir / "out.csv");
    // The number stays text; the delimiter inside a cell keeps its fields
    // in place, and is a blank in a delimited target.
    EXPECT_NE(text.find("453000.00000,-930900.00000,BRASS  CAP,0012,912.350"), std::string::npos) << text;
    EXPECT_NE(text.find(",P2,102,897.100"), std::string::npos) << text;
    EXPECT_EQ(text.find("450000"), std::string::npos) << text;
    // A spreadsheet target keeps the cell as it was.
    fs::remove(dir / "out.xlsx");
    ASSERT_EQ(Trevo(std::string("-Q ") + name + " out.xlsx -SF21 -TF23 -SP1 -TP1 -SUE -TUE -F1").status, 4);
    EXPECT_EQ(CellsOf(dir / "out.xlsx").at(0).at(2), "BRASS, CAP");
  }
}

// The layout's headings make the first row only when the layout shows
// them, each column named once.
TEST(SheetLayout, HeadingsWhenTheLayoutShowsThem) {
  TempDir dir;
  DelimFormat format = StandardDelimFormat();
  format.FieldList = " 3~ 2~ 0~ 1~ 4~";
  format.Header = "Point,Name,Y,Y,Elevation,";
  format.Delim = ',';
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    format.ShowHeader = shown;
    const std::vector<gis::Field> fields = GisWriter::SheetFieldsOf(format, false);
    const fs::path file = dir / (shown ? "shown.xlsx" : "plain.xlsx");
    std::string error;
    auto writer = Gdal().Create(gis::FileKind::kXlsx, file.string(), "points", {}, {}, fields, false, error);
    ASSERT_TRUE(writer) << error;
    gis::Feature row;
    row.Values = {gis::Value::Of(std::string("0012")), gis::Value::Of(std::string("A")), gis::Value::Of(1.5),
                  gis::Value::Of(2.5), gis::Value::Of(3.0)};
    ASSERT_TRUE(writer->Write(row)) << writer->Error();
    ASSERT_TRUE(writer->Close()) << writer->Error();
    const SheetRows rows = CellsOf(file);
    ASSERT_EQ(rows.size(), shown ? 2u : 1u);
    if (shown) {
      EXPECT_EQ(rows[0], (std::vector<std::string>{"Point", "Name", "Y", "Y (4)", "Elevation"}));
    }
    EXPECT_EQ(rows.back()[0], "0012");
  }
}

// Names that say no kind of spreadsheet, and files that are none, are
// refused; an existing target stays as it was.
TEST_F(SheetJob, OtherNamesAndFilesAreRefused) {
  WriteBytes(dir / "in.csv", kPoints);
  WriteBytes(dir / "text.xlsx", "45.3,93.15,A,1\r\n");
  WriteBytes(dir / "old.csv", "old\r\n");
  WriteBytes(dir / "old.txt", "old\r\n");
  struct Case {
    const char* args;
    const char* said;
  };
  const Case cases[] = {
      {"-Q in.csv old.txt -SF2 -TF23 -SP1 -TP4 -SUE -TUE -F4", "ends in .xlsx or .ods"},
      {"-Q in.csv old.csv -SF21 -TF2 -SP1 -TP4 -SUE -TUE -F4", "its name must end in .xlsx or .ods"},
      {"-Q text.xlsx old.csv -SF21 -TF2 -SP1 -TP4 -SUE -TUE -F4", "cannot be read as a spreadsheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun run = Trevo(c.args);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes(dir / "old.csv"), "old\r\n");
  EXPECT_EQ(ReadBytes(dir / "old.txt"), "old\r\n");
}

// Threads give the rows one thread gives, and a point not converted is
// named.
TEST_F(SheetJob, ThreadsWriteTheRowsOfOneThread) {
  std::string points;
  for (int i = 0; i < 6000; ++i)
    points += (i == 3000 ? std::string("75") : std::to_string(45.3 + i * 1e-4)) + "," +
              std::to_string(93.15 + i * 1e-4) + ",P" + std::to_string(i) + "," + std::to_string(i) + "," +
              std::to_string(900 + i % 7) + "\r\n";
  WriteBytes(dir / "in.csv", points);
  for (const char* ext : {".xlsx", ".ods"}) {
    SCOPED_TRACE(ext);
    const ProgramRun many = Trevo(std::string("-Q in.csv many") + ext + " -SF2 -TF23 -SP1 -TP4 -SUE -TUE -F4",
                                  "TREVO_THREADS=4");
    ASSERT_EQ(many.status, 4) << many.err;
    EXPECT_NE(many.err.find("point 3000 \"P3000\""), std::string::npos) << many.err;
    ASSERT_EQ(Trevo(std::string("-Q in.csv one") + ext + " -SF2 -TF23 -SP1 -TP4 -SUE -TUE -F4", "TREVO_THREADS=1").status,
              4);
    const SheetRows a = CellsOf(dir / (std::string("many") + ext));
    EXPECT_EQ(a.size(), 5999u);
    EXPECT_EQ(a, CellsOf(dir / (std::string("one") + ext)));
  }
}

}  // namespace
}  // namespace trevo::test
