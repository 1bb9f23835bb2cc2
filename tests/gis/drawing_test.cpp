// DXF drawings and the latitude and longitude files (KML, GeoJSON, GPX)
// from the command line: what GDAL (and for DXF a second reader) finds in
// them, and what reading them back gives.

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gis/gis_support.h"

namespace trevo::test {
namespace {

namespace fs = std::filesystem;

struct Read {
  std::vector<gis::Feature> Features;
  std::vector<gis::Field> Fields;
  std::string Crs;
};

Read ReadAll(gis::FileKind kind, const fs::path& file) {
  std::string error;
  auto reader = Gdal().Open(kind, file.string(), error);
  EXPECT_TRUE(reader) << error;
  Read r;
  if (!reader) return r;
  r.Fields = reader->Fields();
  r.Crs = reader->CrsWkt();
  gis::Feature f;
  while (reader->Read(f) == gis::LayerReader::Next::kFeature) r.Features.push_back(f);
  return r;
}

std::string FieldOf(const Read& r, std::size_t feature, const std::string& name) {
  for (std::size_t i = 0; i < r.Fields.size(); ++i)
    if (strcasecmp(r.Fields[i].Name.c_str(), name.c_str()) == 0 && !r.Features.at(feature).Values.at(i).Null)
      return r.Features[feature].Values[i].Text;
  return "(none)";
}

class GisDrawingJob : public GisProgramTest {};

constexpr char kPoints[] =
    "45.3,93.15,BRASS CAP,0012,912.35\r\n"
    "46.03,94.12,Caf\xe9 P1,102,897.1\r\n";

// The POINT entities of a DXF target sit where a GeoPackage of the same job
// puts its points, with the elevation as Z in the drawing's units, which the
// header names; its labels are MTEXT, which reading passes over; the
// projection line is a comment after the header; reading the drawing back
// gives the points in the system chosen, with a note that the file names
// none.
TEST_F(GisDrawingJob, DxfPointsAndLabels) {
  WriteBytes(dir / "in.csv", kPoints);
  struct Case {
    const char* units;  // target units, and the source units reading back
    const char* back;
    const char* insunits;
    double elevation;
  };
  const Case cases[] = {{"-TUE", "-SUE", "$INSUNITS\n 70\n     2\n", 912.35},
                        {"-TUM", "-SUM", "$INSUNITS\n 70\n     6\n", 912.35 * 1200 / 3937}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    ASSERT_EQ(Trevo(std::string("-Q in.csv pts.dxf -SF2 -TF19 -SP1 -TP4 -SUE -F4 ") + c.units).status, 0);
    ASSERT_EQ(Trevo(std::string("-Q in.csv pts.gpkg -SF2 -TF17 -SP1 -TP4 -SUE -F4 ") + c.units).status, 0);
    const std::string text = ReadBytes(dir / "pts.dxf");
    EXPECT_NE(text.find(c.insunits), std::string::npos);
    const std::size_t header = text.find("\nENDSEC\n");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(text.compare(header + 8, 12, "999\n$Trevo#3"), 0) << text.substr(header, 80);

    const Read dxf = ReadAll(gis::FileKind::kDxf, dir / "pts.dxf");
    const Read gpkg = ReadAll(gis::FileKind::kGeoPackage, dir / "pts.gpkg");
    ASSERT_EQ(dxf.Features.size(), 2u);
    ASSERT_EQ(gpkg.Features.size(), 2u);
    EXPECT_TRUE(dxf.Crs.empty()) << dxf.Crs;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(dxf.Features[i].X, gpkg.Features[i].X, 1e-6);
      EXPECT_NEAR(dxf.Features[i].Y, gpkg.Features[i].Y, 1e-6);
      EXPECT_EQ(FieldOf(dxf, i, "Layer"), "POINTS");
    }
    ASSERT_TRUE(dxf.Features[0].HasZ);
    EXPECT_NEAR(dxf.Features[0].Z, c.elevation, 1e-6);

    const ProgramRun back = Trevo(std::string("-Q pts.dxf back.csv -SF17 -TF2 -SP4 -TP1 -TUE ") + c.back);
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.err.find("does not say which coordinate system it is in: it is read as source projection 3"),
              std::string::npos)
        << back.err;
    const std::string csv = ReadBytes(dir / "back.csv");
    EXPECT_NE(csv.find("451800.00000,-930900.00000,,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",912.350"), std::string::npos) << csv;
  }
}

// A drawing of other entities beside its points: only the POINTs are read.
TEST_F(GisDrawingJob, DxfReadsPointEntitiesOnly) {
  WriteBytes(dir / "mixed.dxf",
             "  0\nSECTION\n  2\nENTITIES\n"
             "  0\nLINE\n  8\n0\n 10\n1000\n 20\n2000\n 30\n0\n 11\n1100\n 21\n2100\n 31\n0\n"
             "  0\nTEXT\n  8\n0\n 10\n1000\n 20\n2000\n 30\n0\n 40\n1\n  1\nNOT A POINT\n"
             "  0\nPOINT\n  8\n0\n 10\n2714737.5\n 20\n510612.25\n 30\n912.5\n"
             "  0\nCIRCLE\n  8\n0\n 10\n1000\n 20\n2000\n 30\n0\n 40\n5\n"
             "  0\nENDSEC\n  0\nEOF\n");
  const ProgramRun run = Trevo("-Q mixed.dxf back.csv -SF17 -TF2 -SP4 -TP4 -SUE -TUE");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string csv = ReadBytes(dir / "back.csv");
  EXPECT_NE(csv.find("\n510612.250,2714737.500,,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",912.500"), std::string::npos) << csv;
  EXPECT_NE(run.err.find("1 of 1 points converted"), std::string::npos) << run.err;
}

// A binary drawing, and a text drawing with a NUL byte (on which GDAL's
// reader can loop for ever), are refused before GDAL reads them.
TEST_F(GisDrawingJob, DxfOfAnotherKindIsRefused) {
  struct Case {
    const char* bytes;
    std::size_t size;
    const char* said;
  };
  static const char kBinary[] = "AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0";
  static const char kNul[] = "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n 10\n1\0\n 20\n2\n  0\nENDSEC\n  0\nEOF\n";
  for (const Case& c : {Case{kBinary, sizeof kBinary - 1, "it is a binary DXF file, which Trevo does not read"},
                        Case{kNul, sizeof kNul - 1, "it holds a NUL byte, which no text DXF file holds"}}) {
    SCOPED_TRACE(c.said);
    WriteBytes(dir / "bad.dxf", std::string(c.bytes, c.size));
    const ProgramRun run = Trevo("-Q bad.dxf back.csv -SF17 -TF2 -SP4 -TP4 -SUE -TUE");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("cannot be read as a DXF file: " + std::string(c.said)), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "back.csv"));
  }
}

// A second reader of DXF, where it is installed, finds the drawing's units,
// its POINT entities on POINTS and the name and elevation as MTEXT on
// POINTS-LABEL.
TEST_F(GisDrawingJob, DxfAsASecondReaderSeesIt) {
  if (RunCommand(dir.path(), "/usr/bin/python3 -c 'import ezdxf' 2>/dev/null").status != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed: the DXF file is not checked with a second reader";
  WriteBytes(dir / "in.csv", kPoints);
  ASSERT_EQ(Trevo("-Q in.csv pts.dxf -SF2 -TF19 -SP1 -TP4 -SUE -TUM -F4").status, 0);
  WriteBytes(dir / "look.py",
             "import ezdxf\n"
             "d = ezdxf.readfile('pts.dxf')\n"
             "print('units', d.header['$INSUNITS'])\n"
             "for e in d.modelspace():\n"
             "    if e.dxftype() == 'POINT':\n"
             "        x, y, z = e.dxf.location\n"
             "        print('POINT', e.dxf.layer, '%.3f %.3f %.3f' % (x, y, z))\n"
             "    else:\n"
             // GDAL writes a label's spaces as MTEXT's hard spaces, which
             // this reader's plain text keeps as written.
             "        print(e.dxftype(), e.dxf.layer, e.plain_text().replace('\\\\~', ' '))\n");
  const ProgramRun look = RunCommand(dir.path(), "/usr/bin/python3 look.py");
  ASSERT_EQ(look.status, 0) << look.err;
  const Read gpkg = [&] {
    EXPECT_EQ(Trevo("-Q in.csv pts.gpkg -SF2 -TF17 -SP1 -TP4 -SUE -TUM -F4").status, 0);
    return ReadAll(gis::FileKind::kGeoPackage, dir / "pts.gpkg");
  }();
  ASSERT_EQ(gpkg.Features.size(), 2u);
  char point[120];
  std::snprintf(point, sizeof point, "POINT POINTS %.3f %.3f %.3f\n", gpkg.Features[0].X, gpkg.Features[0].Y,
                912.35 * 1200 / 3937);
  EXPECT_EQ(look.out.rfind("units 6\n", 0), 0u) << look.out;
  EXPECT_NE(look.out.find(point), std::string::npos) << look.out;
  EXPECT_NE(look.out.find("MTEXT POINTS-LABEL BRASS CAP\nMTEXT POINTS-LABEL 278.085\n"), std::string::npos)
      << look.out;
  EXPECT_NE(look.out.find("MTEXT POINTS-LABEL Caf\xc3\xa9 P1\n"), std::string::npos) << look.out;

  // In latitude and longitude the labels are about a metre high and as near
  // the point, not a degree.
  ASSERT_EQ(Trevo("-Q in.csv pts.dxf -SF2 -TF19 -SP1 -TP1 -SUE -TUE -F4").status, 0);
  WriteBytes(dir / "sizes.py",
             "import ezdxf\n"
             "d = ezdxf.readfile('pts.dxf')\n"
             "for e in d.modelspace().query('MTEXT'):\n"
             "    print('%g %.6f %.6f' % (e.dxf.char_height, e.dxf.insert[0], e.dxf.insert[1]))\n");
  const ProgramRun sizes = RunCommand(dir.path(), "/usr/bin/python3 sizes.py");
  ASSERT_EQ(sizes.status, 0) << sizes.err;
  EXPECT_EQ(sizes.out.rfind("1e-05 -93.149998 45.300000\n1e-05 -93.149998 45.299986\n", 0), 0u) << sizes.out;
}

// KML, GeoJSON and GPX: NAD83 values as they are under WGS 84's name, to
// nine decimals, heights in metres, names in UTF-8, the projection line in
// the file's description; read back, the same points.
TEST_F(GisDrawingJob, LatLongFilesHoldNad83Unshifted) {
  WriteBytes(dir / "in.csv",
             "45.1234567891,93.9876543219,BRASS CAP,0012,912.35\r\n"
             "46.03,94.12,Caf\xe9 P1,102,897.1\r\n");
  struct Case {
    const char* file;
    gis::FileKind kind;
    const char* tf;
    const char* sf;
    const char* description;  // the projection line as the file holds it
  };
  const Case cases[] = {
      {"ll.kml", gis::FileKind::kKml, "-TF20", "-SF18", "<description>$Trevo#0$ "},
      {"ll.geojson", gis::FileKind::kGeoJson, "-TF21", "-SF19", "\"description\": \"$Trevo#0$ "},
      {"ll.gpx", gis::FileKind::kGpx, "-TF22", "-SF20", "<metadata><desc>$Trevo#0$ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramRun run = Trevo(std::string("-Q in.csv ") + c.file + " -SF2 " + c.tf + " -SP1 -TP1 -SUE -TUE -F4");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadBytes(dir / c.file);
    EXPECT_NE(text.find(c.description), std::string::npos) << text;
    const Read r = ReadAll(c.kind, dir / c.file);
    ASSERT_EQ(r.Features.size(), 2u);
    EXPECT_NE(r.Crs.find("WGS 84"), std::string::npos) << r.Crs;
    // Nine decimals, and the NAD83 value itself.
    for (const double v : {r.Features[0].Y, r.Features[0].X}) EXPECT_NEAR(v * 1e9, std::round(v * 1e9), 1e-3) << v;
    EXPECT_NEAR(r.Features[0].Y, 45.1234567891, 6e-10);
    EXPECT_NEAR(r.Features[0].X, -93.9876543219, 6e-10);
    EXPECT_NEAR(r.Features[1].Y, 46.03, 1e-12);
    ASSERT_TRUE(r.Features[0].HasZ);
    EXPECT_NEAR(r.Features[0].Z, 912.35 * 1200 / 3937, 1e-4);
    EXPECT_EQ(FieldOf(r, 1, "name"), "Caf\xc3\xa9 P1");

    const ProgramRun back = Trevo(std::string("-Q ") + c.file + " back.csv " + c.sf + " -TF2 -SP1 -TP1 -SUE -TUE");
    ASSERT_EQ(back.status, 0) << back.err;
    const std::string csv = ReadBytes(dir / "back.csv");
    EXPECT_NE(csv.find("460148.00000,-940712.00000,Caf\xc3\xa9 P1,102,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",897.100"), std::string::npos) << csv;
  }
}

// These files hold NAD83 latitude and longitude and nothing else: any other
// system is refused before a file is touched.
TEST_F(GisDrawingJob, LatLongFilesRefuseOtherSystems) {
  WriteBytes(dir / "in.csv", kPoints);
  WriteBytes(dir / "in.kml",
             "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Placemark><name>A</name>"
             "<Point><coordinates>-93.15,45.3,0</coordinates></Point></Placemark></Document></kml>\n");
  for (const char* args : {"-Q in.csv ll.kml -SF2 -TF20 -SP1 -TP4 -SUE -TUE -F4",
                           "-Q in.csv ll.geojson -SF2 -TF21 -SP1 -TP104 -SUE -TUE -F4",
                           "-Q in.csv ll.gpx -SF2 -TF22 -SP1 -TP2 -SUE -TUM -F4",
                           "-Q in.kml out.csv -SF18 -TF2 -SP4 -TP1 -SUE -TUE"}) {
    SCOPED_TRACE(args);
    const ProgramRun run = Trevo(args);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("holds NAD83 latitudes and longitudes: choose the"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir / "ll.kml"));
  EXPECT_FALSE(fs::exists(dir / "ll.geojson"));
  EXPECT_FALSE(fs::exists(dir / "ll.gpx"));
}

// Threads write the bytes one thread writes (no file of these kinds holds
// the time).
TEST_F(GisDrawingJob, ThreadsWriteTheFileOfOneThread) {
  std::string points;
  for (int i = 0; i < 4000; ++i)
    points += std::to_string(45.3 + i * 1e-4) + "," + std::to_string(93.15 + i * 1e-4) + ",P" + std::to_string(i) +
              "," + std::to_string(i) + "," + std::to_string(900 + i % 7) + "\r\n";
  WriteBytes(dir / "in.csv", points);
  struct Case {
    const char* ext;
    const char* tf;
    const char* tp;
  };
  for (const Case& c : {Case{".dxf", "-TF19", "-TP4"}, Case{".kml", "-TF20", "-TP1"},
                        Case{".geojson", "-TF21", "-TP1"}, Case{".gpx", "-TF22", "-TP1"}}) {
    SCOPED_TRACE(c.ext);
    const std::string job = std::string(" -SF2 ") + c.tf + " -SP1 " + c.tp + " -SUE -TUE -F4";
    ASSERT_EQ(Trevo("-Q in.csv many" + std::string(c.ext) + job, "TREVO_THREADS=4").status, 0);
    ASSERT_EQ(Trevo("-Q in.csv one" + std::string(c.ext) + job, "TREVO_THREADS=1").status, 0);
    const std::string one = ReadBytes(dir / ("one" + std::string(c.ext)));
    EXPECT_GT(one.size(), 4000u * 40);
    EXPECT_TRUE(one == ReadBytes(dir / ("many" + std::string(c.ext))));
  }
}

}  // namespace
}  // namespace trevo::test
