#pragma once
// GIS files (GeoPackage, Shapefile, DXF, KML, GeoJSON, GPX) and spreadsheets
// (.xlsx, .ods) are read and written by GDAL, which the
// program loads only for a job that uses one: the module libtrevo_gdal.so
// (src/gismodule) implements the classes below and is found in lib/trevo/
// beside the program's bin/ folder, as installed, or beside the program. The
// rest of the program sees GDAL through these classes only; nothing here
// needs GDAL's headers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trevo::gis {

enum class FileKind { kGeoPackage, kShapefile, kDxf, kKml, kGeoJson, kGpx, kXlsx, kOds };

// A spreadsheet's first sheet is a table without points: its rows are read
// with every cell as text and the first row as a row like the others, and
// written as rows of cells (a header row only when a field is named other
// than GDAL's Field1, Field2...).
inline bool SheetKind(FileKind kind) { return kind == FileKind::kXlsx || kind == FileKind::kOds; }

// The kinds that hold latitude and longitude on WGS 84 by their own
// definition, whatever system the layer is given.
inline bool LatLongKind(FileKind kind) {
  return kind == FileKind::kKml || kind == FileKind::kGeoJson || kind == FileKind::kGpx;
}

struct Field {
  enum class Type { kText, kReal, kInteger };
  std::string Name;
  Type Kind = Type::kText;
  int Width = 0;      // 0: the driver's own
  int Precision = 0;  // decimals of a real (Shapefile)
};

// One field's value: Null, or its text (a text field, in UTF-8) or number.
struct Value {
  bool Null = true;
  std::string Text;
  double Number = 0;
  static Value Of(std::string text) { return {false, std::move(text), 0}; }
  static Value Of(double number) { return {false, {}, number}; }
};

struct Feature {
  double X = 0, Y = 0;  // easting and northing, or longitude and latitude in degrees
  double Z = 0;         // the height, when HasZ
  bool HasPoint = false;
  bool HasZ = false;
  // Text drawn beside the point (a DXF file's labels, one entity each): its
  // top left corner and its height, in the point's units.
  struct Label {
    double X = 0, Y = 0, Height = 0;
    std::string Text;
    bool operator==(const Label&) const = default;
  };
  std::vector<Label> Labels;
  std::vector<Value> Values;  // in the order of the layer's fields
  int64_t Id = 0;             // the feature's id in the file (read)
};

// A system as the file takes it: the EPSG code where there is one, else the
// WKT the driver stores (WKT1 in a GeoPackage, the ESRI form in a .prj).
struct Crs {
  int Epsg = 0;
  std::string Wkt;
};

// Writes one layer of points into a new file (a Shapefile: its .shp, .shx,
// .dbf, .prj and .cpg, all named after path). A DXF file takes no fields:
// its points go on layer POINTS and their labels on POINTS-LABEL.
class LayerWriter {
 public:
  virtual ~LayerWriter() = default;
  // False when the point cannot be written (Error() says why).
  virtual bool Write(const Feature& feature) = 0;
  // Completes the file: false, with Error(), when it cannot.
  virtual bool Close() = 0;
  virtual std::string Error() const = 0;
};

// Reads the points of a file: a GeoPackage's first point layer, a
// Shapefile's only layer; the POINT entities of a DXF file; the first layer
// of points (or the point features of the first layer) of the others.
class LayerReader {
 public:
  virtual ~LayerReader() = default;
  virtual const std::vector<Field>& Fields() const = 0;
  // The layer's system as WKT2 (PROJ's own form); empty when the file has none.
  virtual std::string CrsWkt() const = 0;
  // What the file says of the layer (a GeoPackage layer's description).
  virtual std::string Description() const = 0;
  // The number of features, or -1 when the file cannot tell it cheaply.
  virtual int64_t Count() const = 0;
  enum class Next { kFeature, kEnd, kFault };
  virtual Next Read(Feature& feature) = 0;
  virtual std::string Error() const = 0;
};

class Library {
 public:
  virtual ~Library() = default;
  virtual std::string Version() const = 0;  // GDAL's, "3.6.2"
  // A new file at path (which must not exist); nullptr with error when it
  // cannot be made. A DXF file's drawing units are feet or metres.
  virtual std::unique_ptr<LayerWriter> Create(FileKind kind, const std::string& path, const std::string& layer,
                                              const std::string& description, const Crs& crs,
                                              const std::vector<Field>& fields, bool meters,
                                              std::string& error) = 0;
  virtual std::unique_ptr<LayerReader> Open(FileKind kind, const std::string& path, std::string& error) = 0;
};

// The module's entry point, and the version of these classes it was built
// with: a module of another version is not used.
constexpr int kInterfaceVersion = 3;
using EntryPoint = Library* (*)(int interfaceVersion);
constexpr const char* kEntryName = "trevo_gis_library";
constexpr const char* kModuleName = "libtrevo_gdal.so";

// The library, loaded at the first call (later calls give the same one);
// nullptr, with a message for the user in error, when it cannot be loaded.
Library* LoadLibrary(std::string& error);
// Whether LoadLibrary was called with success already (no load is tried).
bool Loaded();
// Loads the module from this file instead of searching for it; for tests
// and for a program whose module lives elsewhere. Called before LoadLibrary.
void UseModuleFile(const std::string& path);

}  // namespace trevo::gis
