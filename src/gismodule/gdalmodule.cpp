// Trevo's GDAL module: the GIS file classes of formats/gis/gislibrary.h on
// GDAL/OGR's C API. Built as a shared library of its own, so that only a job
// with a GIS file loads GDAL.

#include <pthread.h>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <ogrsf_frmts.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/gis/gislibrary.h"

namespace trevo::gis {
namespace {

// GDAL's messages are kept, not printed: the job tells them in its own
// words. Each thread keeps its own last message, under a key of the thread
// library rather than in this module's own thread-local storage: the leak
// checker of a sanitizer build crashes reading that of a module opened at
// run time.
std::string& LastError() {
  static pthread_key_t key;
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, [] { pthread_key_create(&key, [](void* text) { delete static_cast<std::string*>(text); }); });
  auto* text = static_cast<std::string*>(pthread_getspecific(key));
  if (!text) {
    text = new std::string;
    pthread_setspecific(key, text);
  }
  return *text;
}

void CPL_STDCALL KeepError(CPLErr level, CPLErrorNum, const char* message) {
  if (level >= CE_Failure && message) LastError() = message;
}

std::string TakeError(const std::string& fallback) {
  std::string& last = LastError();
  std::string text = last.empty() ? fallback : last;
  last.clear();
  return text;
}

const char* DriverName(FileKind kind) {
  switch (kind) {
    case FileKind::kGeoPackage:
      return "GPKG";
    case FileKind::kShapefile:
      return "ESRI Shapefile";
    case FileKind::kDxf:
      return "DXF";
    case FileKind::kKml:
      return "KML";
    case FileKind::kGeoJson:
      return "GeoJSON";
    case FileKind::kGpx:
      return "GPX";
    case FileKind::kXlsx:
      return "XLSX";
    case FileKind::kOds:
      return "ODS";
  }
  return "";
}

const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::kGeoPackage:
      return "GeoPackage";
    case FileKind::kShapefile:
      return "Shapefile";
    case FileKind::kDxf:
      return "DXF file";
    case FileKind::kKml:
      return "KML file";
    case FileKind::kGeoJson:
      return "GeoJSON file";
    case FileKind::kGpx:
      return "GPX file";
    case FileKind::kXlsx:
      return "spreadsheet (.xlsx)";
    case FileKind::kOds:
      return "spreadsheet (.ods)";
  }
  return "";
}

// A label's text in an OGR style string: quoted, its quotes and
// backslashes escaped.
std::string StyleText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' || c == '\r' ? ' ' : c;
  }
  return out;
}

// GDAL's DXF header with the drawing units set: 2 feet, 6 metres. False,
// with error, when GDAL's template is not found.
bool WriteDxfHeader(const std::string& into, bool meters, std::string& error) {
  const char* found = CPLFindFile("gdal", "header.dxf");
  std::ifstream in(found ? found : "", std::ios::binary);
  if (!found || !in) {
    error = "GDAL's DXF header template (header.dxf) is not found";
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  bool set = false;
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    std::string name = lines[i];
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    if (name != "$INSUNITS") continue;
    lines[i + 2] = meters ? "     6" : "     2";
    set = true;
    break;
  }
  if (!set) {
    error = "GDAL's DXF header template has no drawing units";
    return false;
  }
  std::ofstream out(into, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  out.close();
  if (!out) {
    error = "the DXF header cannot be written beside the file";
    return false;
  }
  return true;
}

// While it lives, a spreadsheet of this thread is read with every cell as
// text and its first row as a row like the others. GDAL reads a sheet when
// its rows are first asked for, and takes these as settings, not as options
// of the file it opens.
class SheetSettings {
 public:
  explicit SheetSettings(FileKind kind) {
    if (!SheetKind(kind)) return;
    const std::string prefix = kind == FileKind::kXlsx ? "OGR_XLSX_" : "OGR_ODS_";
    Set(prefix + "HEADERS", "DISABLE");
    Set(prefix + "FIELD_TYPES", "STRING");
  }
  ~SheetSettings() {
    for (const auto& [name, before] : kept_)
      CPLSetThreadLocalConfigOption(name.c_str(), before.empty() ? nullptr : before.c_str());
  }
  SheetSettings(const SheetSettings&) = delete;
  SheetSettings& operator=(const SheetSettings&) = delete;

 private:
  void Set(const std::string& name, const char* value) {
    const char* before = CPLGetThreadLocalConfigOption(name.c_str(), nullptr);
    kept_.emplace_back(name, before ? before : "");
    CPLSetThreadLocalConfigOption(name.c_str(), value);
  }
  std::vector<std::pair<std::string, std::string>> kept_;
};

OGRFieldType TypeOf(Field::Type t) {
  switch (t) {
    case Field::Type::kReal:
      return OFTReal;
    case Field::Type::kInteger:
      return OFTInteger64;
    case Field::Type::kText:
      break;
  }
  return OFTString;
}

class GdalWriter : public LayerWriter {
 public:
  // fields: where each of the job's fields is in the layer (-1: not
  // there); a DXF layer takes none but its entity layer and style.
  GdalWriter(GDALDatasetH dataset, OGRLayerH layer, bool transaction, std::vector<int> fields, FileKind kind)
      : dataset_(dataset), layer_(layer), transaction_(transaction), fields_(std::move(fields)),
        dxf_(kind == FileKind::kDxf) {
    feature_ = OGR_F_Create(OGR_L_GetLayerDefn(layer_));
    point_ = OGR_G_CreateGeometry(wkbPoint);
    if (dxf_) entityLayer_ = OGR_F_GetFieldIndex(feature_, "Layer");
    // A waypoint's height is its ele, not its geometry's Z.
    if (kind == FileKind::kGpx) height_ = OGR_F_GetFieldIndex(feature_, "ele");
  }
  ~GdalWriter() override {
    if (feature_) OGR_F_Destroy(feature_);
    if (point_) OGR_G_DestroyGeometry(point_);
    if (dataset_) {
      if (transaction_) GDALDatasetRollbackTransaction(dataset_);
      GDALClose(dataset_);
    }
  }

  bool Write(const Feature& f) override {
    if (dxf_) return WriteDxf(f);
    OGR_F_SetFID(feature_, OGRNullFID);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const int at = fields_[i];
      if (at < 0) continue;
      if (i >= f.Values.size() || f.Values[i].Null) {
        OGR_F_SetFieldNull(feature_, at);
      } else if (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature_, at)) == OFTString) {
        OGR_F_SetFieldString(feature_, at, f.Values[i].Text.c_str());
      } else {
        OGR_F_SetFieldDouble(feature_, at, f.Values[i].Number);
      }
    }
    if (height_ >= 0) {
      if (f.HasZ) {
        OGR_F_SetFieldDouble(feature_, height_, f.Z);
      } else {
        OGR_F_SetFieldNull(feature_, height_);
      }
    }
    if (f.HasPoint) {
      SetPoint(f.X, f.Y, f.HasZ && height_ < 0, f.Z);
    } else {
      OGR_F_SetGeometryDirectly(feature_, nullptr);
    }
    return Add();
  }

  bool Close() override {
    if (!dataset_) return error_.empty();
    if (transaction_ && GDALDatasetCommitTransaction(dataset_) != OGRERR_NONE) {
      error_ = TakeError("the file cannot be completed");
      transaction_ = false;
      GDALClose(dataset_);
      dataset_ = nullptr;
      return false;
    }
    transaction_ = false;
    CPLErrorReset();
    LastError().clear();
    GDALClose(dataset_);  // GDAL 3.6 tells no failure here but through its error state
    dataset_ = nullptr;
    if (!LastError().empty()) {
      error_ = TakeError("the file cannot be completed");
      return false;
    }
    return true;
  }

  std::string Error() const override { return error_; }

 private:
  void SetPoint(double x, double y, bool hasZ, double z) {
    if (hasZ) {
      OGR_G_SetPoint(point_, 0, x, y, z);
    } else {
      OGR_G_SetPoint_2D(point_, 0, x, y);
    }
    OGR_F_SetGeometry(feature_, point_);
  }
  bool Add() {
    if (OGR_L_CreateFeature(layer_, feature_) != OGRERR_NONE) {
      error_ = TakeError("the point cannot be added to the file");
      return false;
    }
    return true;
  }
  // The POINT entity, then each label as MTEXT.
  bool WriteDxf(const Feature& f) {
    if (!f.HasPoint) return true;
    OGR_F_SetFID(feature_, OGRNullFID);
    OGR_F_SetFieldString(feature_, entityLayer_, "POINTS");
    OGR_F_SetStyleString(feature_, nullptr);
    SetPoint(f.X, f.Y, true, f.HasZ ? f.Z : 0);
    if (!Add()) return false;
    for (const Feature::Label& label : f.Labels) {
      if (label.Text.empty()) continue;
      OGR_F_SetFID(feature_, OGRNullFID);
      OGR_F_SetFieldString(feature_, entityLayer_, "POINTS-LABEL");
      char height[40];
      CPLsnprintf(height, sizeof height, "%.10g", label.Height);
      const std::string style = "LABEL(t:\"" + StyleText(label.Text) + "\",s:" + height + "g,p:7)";
      OGR_F_SetStyleString(feature_, style.c_str());
      SetPoint(label.X, label.Y, true, f.HasZ ? f.Z : 0);
      if (!Add()) return false;
    }
    return true;
  }

  GDALDatasetH dataset_;
  OGRLayerH layer_;
  bool transaction_;
  std::vector<int> fields_;
  bool dxf_;
  int entityLayer_ = -1;
  int height_ = -1;
  OGRFeatureH feature_ = nullptr;
  OGRGeometryH point_ = nullptr;
  std::string error_;
};

class GdalReader : public LayerReader {
 public:
  // pointsOnly: features that are not points are passed over (a DXF file's
  // other entities, a mixed layer's lines); dxf: and so are its texts.
  GdalReader(GDALDatasetH dataset, OGRLayerH layer, bool pointsOnly, FileKind kind)
      : dataset_(dataset), layer_(layer), pointsOnly_(pointsOnly), dxf_(kind == FileKind::kDxf), kind_(kind) {
    const SheetSettings sheet(kind_);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer_);
    const int n = OGR_FD_GetFieldCount(defn);
    for (int i = 0; i < n; ++i) {
      OGRFieldDefnH fd = OGR_FD_GetFieldDefn(defn, i);
      Field f;
      f.Name = OGR_Fld_GetNameRef(fd);
      const OGRFieldType t = OGR_Fld_GetType(fd);
      f.Kind = t == OFTReal ? Field::Type::kReal
               : (t == OFTInteger || t == OFTInteger64) ? Field::Type::kInteger
                                                        : Field::Type::kText;
      f.Width = OGR_Fld_GetWidth(fd);
      f.Precision = OGR_Fld_GetPrecision(fd);
      fields_.push_back(std::move(f));
    }
    if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer_)) {
      const char* options[] = {"FORMAT=WKT2_2019", "MULTILINE=NO", nullptr};
      char* wkt = nullptr;
      if (OSRExportToWktEx(srs, &wkt, options) == OGRERR_NONE && wkt) crs_ = wkt;
      CPLFree(wkt);
    }
    if (const char* d = GDALGetMetadataItem(static_cast<GDALMajorObjectH>(layer_), "DESCRIPTION", nullptr)) description_ = d;
    count_ = pointsOnly_ ? -1 : OGR_L_GetFeatureCount(layer_, FALSE);
    if (dxf_) text_ = OGR_FD_GetFieldIndex(defn, "Text");
    if (kind == FileKind::kGpx) height_ = OGR_FD_GetFieldIndex(defn, "ele");
    OGR_L_ResetReading(layer_);
  }
  ~GdalReader() override { GDALClose(dataset_); }

  const std::vector<Field>& Fields() const override { return fields_; }
  std::string CrsWkt() const override { return crs_; }
  std::string Description() const override { return description_; }
  int64_t Count() const override { return count_; }

  Next Read(Feature& f) override {
    const SheetSettings sheet(kind_);
    CPLErrorReset();
    LastError().clear();
    OGRFeatureH feature = nullptr;
    for (;;) {
      feature = OGR_L_GetNextFeature(layer_);
      if (!feature) {
        // GDAL ends a layer it cannot read on as it ends a whole one: its
        // error state tells them apart.
        if (!LastError().empty() || CPLGetLastErrorType() >= CE_Failure) {
          error_ = TakeError(CPLGetLastErrorMsg());
          return Next::kFault;
        }
        return Next::kEnd;
      }
      if (!pointsOnly_ || IsPoint(feature)) break;
      OGR_F_Destroy(feature);
    }
    f.Id = OGR_F_GetFID(feature);
    f.HasPoint = f.HasZ = false;
    f.X = f.Y = f.Z = 0;
    f.Labels.clear();
    if (OGRGeometryH g = OGR_F_GetGeometryRef(feature)) {
      if (wkbFlatten(OGR_G_GetGeometryType(g)) == wkbPoint && !OGR_G_IsEmpty(g)) {
        f.X = OGR_G_GetX(g, 0);
        f.Y = OGR_G_GetY(g, 0);
        f.HasPoint = true;
        if (OGR_G_Is3D(g)) {
          f.Z = OGR_G_GetZ(g, 0);
          f.HasZ = true;
        }
        if (height_ >= 0 && OGR_F_IsFieldSetAndNotNull(feature, height_)) {
          f.Z = OGR_F_GetFieldAsDouble(feature, height_);
          f.HasZ = true;
        }
      }
    }
    f.Values.assign(fields_.size(), Value{});
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const int at = static_cast<int>(i);
      if (!OGR_F_IsFieldSetAndNotNull(feature, at)) continue;
      Value& v = f.Values[i];
      v.Null = false;
      v.Text = OGR_F_GetFieldAsString(feature, at);
      if (fields_[i].Kind != Field::Type::kText) v.Number = OGR_F_GetFieldAsDouble(feature, at);
    }
    OGR_F_Destroy(feature);
    return Next::kFeature;
  }
  std::string Error() const override { return error_; }

 private:
  // A point feature; in a DXF file, a POINT entity (its texts are points
  // with a text and a LABEL style).
  bool IsPoint(OGRFeatureH feature) const {
    OGRGeometryH g = OGR_F_GetGeometryRef(feature);
    if (!g || wkbFlatten(OGR_G_GetGeometryType(g)) != wkbPoint) return false;
    if (!dxf_) return true;
    if (text_ >= 0 && OGR_F_IsFieldSetAndNotNull(feature, text_)) return false;
    const char* style = OGR_F_GetStyleString(feature);
    return !(style && STARTS_WITH_CI(style, "LABEL"));
  }

  GDALDatasetH dataset_;
  OGRLayerH layer_;
  bool pointsOnly_;
  bool dxf_;
  FileKind kind_;
  int text_ = -1;
  int height_ = -1;  // a waypoint's ele
  std::vector<Field> fields_;
  std::string crs_;
  std::string description_;
  int64_t count_ = -1;
  std::string error_;
};

class GdalLibrary : public Library {
 public:
  GdalLibrary() {
    CPLSetErrorHandler(KeepError);
    // The drivers Trevo uses, and no others: a file of any other kind is
    // refused as one.
    RegisterOGRGeoPackage();
    RegisterOGRShape();
    RegisterOGRDXF();
    // Before the KML driver, so that it reads KML files: it reads a
    // placemark's extended data, which the other does not.
    RegisterOGRLIBKML();
    RegisterOGRKML();
    RegisterOGRGeoJSON();
    RegisterOGRGPX();
    RegisterOGRXLSX();
    RegisterOGRODS();
    // Coordinates go in as the program holds them: easting then northing,
    // longitude then latitude.
  }

  std::string Version() const override { return GDALVersionInfo("RELEASE_NAME"); }

  std::unique_ptr<LayerWriter> Create(FileKind kind, const std::string& path, const std::string& layerName,
                                      const std::string& description, const Crs& crs,
                                      const std::vector<Field>& fields, bool meters, std::string& error) override {
    LastError().clear();
    GDALDriverH driver = GDALGetDriverByName(DriverName(kind));
    if (!driver) {
      error = "GDAL has no " + std::string(DriverName(kind)) + " driver";
      return nullptr;
    }
    char** fileOptions = nullptr;
    if (kind == FileKind::kDxf) {
      // The header template sets the drawing units; it lies beside the file.
      const std::string header = path + ".header.dxf";
      if (!WriteDxfHeader(header, meters, error)) return nullptr;
      fileOptions = CSLSetNameValue(fileOptions, "HEADER", header.c_str());
    } else if (kind == FileKind::kGpx) {
      fileOptions = CSLSetNameValue(fileOptions, "GPX_USE_EXTENSIONS", "YES");
      fileOptions = CSLSetNameValue(fileOptions, "GPX_EXTENSIONS_NS", "trevo");
      fileOptions = CSLSetNameValue(fileOptions, "GPX_EXTENSIONS_NS_URL", "https://trevo.invalid/gpx/1");
    } else if (kind == FileKind::kKml) {
      fileOptions = CSLSetNameValue(fileOptions, "NameField", "name");
      fileOptions = CSLSetNameValue(fileOptions, "DescriptionField", "description");
      fileOptions = CSLSetNameValue(fileOptions, "AltitudeMode", "absolute");
    }
    GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, fileOptions);
    CSLDestroy(fileOptions);
    if (!dataset) {
      error = TakeError("the file cannot be created");
      return nullptr;
    }
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OGRErr made = OGRERR_FAILURE;
    if (LatLongKind(kind)) {
      // These files are WGS 84 by their own definition: the layer says so,
      // and no driver moves the coordinates it is given.
      made = OSRImportFromEPSG(srs, 4326);
    } else if (kind == FileKind::kDxf || SheetKind(kind)) {
      made = OGRERR_FAILURE;  // a DXF file or a spreadsheet holds no system
    } else if (crs.Epsg > 0) {
      made = OSRImportFromEPSG(srs, crs.Epsg);
    } else if (!crs.Wkt.empty()) {
      made = OSRSetFromUserInput(srs, crs.Wkt.c_str());
    }
    if (made != OGRERR_NONE) {
      OSRDestroySpatialReference(srs);
      srs = nullptr;
      if (kind != FileKind::kDxf && !SheetKind(kind) && (LatLongKind(kind) || crs.Epsg > 0 || !crs.Wkt.empty())) {
        error = TakeError("GDAL cannot take the coordinate system");
        GDALClose(dataset);
        return nullptr;
      }
    }
    if (srs) OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    char** options = nullptr;
    if (kind == FileKind::kGeoPackage) {
      options = CSLSetNameValue(options, "SPATIAL_INDEX", "YES");
      options = CSLSetNameValue(options, "GEOMETRY_NAME", "geom");
      options = CSLSetNameValue(options, "FID", "fid");
      if (!description.empty()) options = CSLSetNameValue(options, "DESCRIPTION", description.c_str());
    } else if (kind == FileKind::kShapefile) {
      options = CSLSetNameValue(options, "ENCODING", "UTF-8");
    } else if (kind == FileKind::kGeoJson) {
      options = CSLSetNameValue(options, "RFC7946", "YES");
      options = CSLSetNameValue(options, "COORDINATE_PRECISION", "9");
      options = CSLSetNameValue(options, "WRITE_NAME", "NO");
      if (!description.empty()) options = CSLSetNameValue(options, "DESCRIPTION", description.c_str());
    }
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, layerName.c_str(), srs, SheetKind(kind) ? wkbNone : wkbPoint, options);
    CSLDestroy(options);
    if (srs) OSRDestroySpatialReference(srs);
    if (!layer) {
      error = TakeError("the layer cannot be created");
      GDALClose(dataset);
      return nullptr;
    }
    std::vector<int> at;
    for (const Field& f : kind == FileKind::kDxf ? std::vector<Field>{} : fields) {
      OGRFieldDefnH fd = OGR_Fld_Create(f.Name.c_str(), TypeOf(f.Kind));
      if (f.Width > 0) OGR_Fld_SetWidth(fd, f.Width);
      if (f.Precision > 0) OGR_Fld_SetPrecision(fd, f.Precision);
      const OGRErr added = OGR_L_CreateField(layer, fd, TRUE);
      OGR_Fld_Destroy(fd);
      if (added != OGRERR_NONE) {
        error = TakeError("the field " + f.Name + " cannot be made");
        GDALClose(dataset);
        return nullptr;
      }
      // A GPX layer has fields of its own before those added.
      at.push_back(OGR_FD_GetFieldIndex(OGR_L_GetLayerDefn(layer), f.Name.c_str()));
    }
    const bool transaction = kind == FileKind::kGeoPackage && GDALDatasetStartTransaction(dataset, FALSE) == OGRERR_NONE;
    return std::make_unique<GdalWriter>(dataset, layer, transaction, std::move(at), kind);
  }

  std::unique_ptr<LayerReader> Open(FileKind kind, const std::string& path, std::string& error) override {
    LastError().clear();
    // A KML file is read by the driver that reads its placemarks' fields
    // too, where GDAL has it; it is written by the plain one.
    const char* drivers[] = {kind == FileKind::kKml ? "LIBKML" : DriverName(kind), kind == FileKind::kKml ? "KML" : nullptr,
                             nullptr};
    const SheetSettings sheet(kind);
    GDALDatasetH dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset) {
      error = TakeError(std::string("the file is not a ") + KindName(kind));
      return nullptr;
    }
    OGRLayerH layer = nullptr;
    const int n = GDALDatasetGetLayerCount(dataset);
    if (SheetKind(kind)) {
      // The first sheet, whatever it holds.
      layer = n > 0 ? GDALDatasetGetLayer(dataset, 0) : nullptr;
      if (!layer) {
        error = "the file holds no sheet";
        GDALClose(dataset);
        return nullptr;
      }
      return std::make_unique<GdalReader>(dataset, layer, false, kind);
    }
    for (int i = 0; i < n && !layer; ++i) {
      OGRLayerH l = GDALDatasetGetLayer(dataset, i);
      if (l && wkbFlatten(OGR_L_GetGeomType(l)) == wkbPoint) layer = l;
    }
    // A DXF file's entities are one layer of every kind; a KML or GeoJSON
    // layer may mix points with lines.
    bool pointsOnly = kind == FileKind::kDxf;
    if (!layer && kind != FileKind::kGeoPackage && kind != FileKind::kShapefile && n > 0) {
      for (int i = 0; i < n && !layer; ++i) {
        OGRLayerH l = GDALDatasetGetLayer(dataset, i);
        if (l && wkbFlatten(OGR_L_GetGeomType(l)) == wkbUnknown) layer = l;
      }
      pointsOnly = true;
    }
    if (!layer) {
      error = "the file holds no layer of points";
      GDALClose(dataset);
      return nullptr;
    }
    return std::make_unique<GdalReader>(dataset, layer, pointsOnly, kind);
  }
};

}  // namespace
}  // namespace trevo::gis

extern "C" __attribute__((visibility("default"))) trevo::gis::Library* trevo_gis_library(int interfaceVersion) {
  if (interfaceVersion != trevo::gis::kInterfaceVersion) return nullptr;
  static std::once_flag once;
  static trevo::gis::GdalLibrary* library = nullptr;
  std::call_once(once, [] { library = new trevo::gis::GdalLibrary(); });
  return library;
}
