// Trevo's GDAL module: the GIS file classes of formats/gis/gislibrary.h on
// GDAL/OGR's C API. Built as a shared library of its own, so that only a job
// with a GIS file loads GDAL.

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <ogrsf_frmts.h>

#include <mutex>
#include <string>
#include <vector>

#include "formats/gis/gislibrary.h"

namespace trevo::gis {
namespace {

// GDAL's messages are kept, not printed: the job tells them in its own
// words. Each thread keeps its own last message.
thread_local std::string tLastError;
void CPL_STDCALL KeepError(CPLErr level, CPLErrorNum, const char* message) {
  if (level >= CE_Failure && message) tLastError = message;
}

std::string TakeError(const std::string& fallback) {
  std::string text = tLastError.empty() ? fallback : tLastError;
  tLastError.clear();
  return text;
}

const char* DriverName(FileKind kind) { return kind == FileKind::kGeoPackage ? "GPKG" : "ESRI Shapefile"; }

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
  GdalWriter(GDALDatasetH dataset, OGRLayerH layer, bool transaction, std::size_t fields)
      : dataset_(dataset), layer_(layer), transaction_(transaction), fields_(fields) {
    feature_ = OGR_F_Create(OGR_L_GetLayerDefn(layer_));
    point_ = OGR_G_CreateGeometry(wkbPoint);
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
    OGR_F_SetFID(feature_, OGRNullFID);
    for (std::size_t i = 0; i < fields_; ++i) {
      const int at = static_cast<int>(i);
      if (i >= f.Values.size() || f.Values[i].Null) {
        OGR_F_SetFieldNull(feature_, at);
      } else if (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature_, at)) == OFTString) {
        OGR_F_SetFieldString(feature_, at, f.Values[i].Text.c_str());
      } else {
        OGR_F_SetFieldDouble(feature_, at, f.Values[i].Number);
      }
    }
    if (f.HasPoint) {
      OGR_G_SetPoint_2D(point_, 0, f.X, f.Y);
      OGR_F_SetGeometry(feature_, point_);
    } else {
      OGR_F_SetGeometryDirectly(feature_, nullptr);
    }
    if (OGR_L_CreateFeature(layer_, feature_) != OGRERR_NONE) {
      error_ = TakeError("the point cannot be added to the file");
      return false;
    }
    return true;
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
    tLastError.clear();
    GDALClose(dataset_);  // GDAL 3.6 tells no failure here but through its error state
    dataset_ = nullptr;
    if (!tLastError.empty()) {
      error_ = TakeError("the file cannot be completed");
      return false;
    }
    return true;
  }

  std::string Error() const override { return error_; }

 private:
  GDALDatasetH dataset_;
  OGRLayerH layer_;
  bool transaction_;
  std::size_t fields_;
  OGRFeatureH feature_ = nullptr;
  OGRGeometryH point_ = nullptr;
  std::string error_;
};

class GdalReader : public LayerReader {
 public:
  GdalReader(GDALDatasetH dataset, OGRLayerH layer) : dataset_(dataset), layer_(layer) {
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
    count_ = OGR_L_GetFeatureCount(layer_, FALSE);
    OGR_L_ResetReading(layer_);
  }
  ~GdalReader() override { GDALClose(dataset_); }

  const std::vector<Field>& Fields() const override { return fields_; }
  std::string CrsWkt() const override { return crs_; }
  std::string Description() const override { return description_; }
  int64_t Count() const override { return count_; }

  Next Read(Feature& f) override {
    CPLErrorReset();
    tLastError.clear();
    OGRFeatureH feature = OGR_L_GetNextFeature(layer_);
    if (!feature) {
      // GDAL ends a layer it cannot read on as it ends a whole one: its
      // error state tells them apart.
      if (!tLastError.empty() || CPLGetLastErrorType() >= CE_Failure) {
        error_ = TakeError(CPLGetLastErrorMsg());
        return Next::kFault;
      }
      return Next::kEnd;
    }
    f.Id = OGR_F_GetFID(feature);
    f.HasPoint = false;
    f.X = f.Y = 0;
    if (OGRGeometryH g = OGR_F_GetGeometryRef(feature)) {
      if (wkbFlatten(OGR_G_GetGeometryType(g)) == wkbPoint && !OGR_G_IsEmpty(g)) {
        f.X = OGR_G_GetX(g, 0);
        f.Y = OGR_G_GetY(g, 0);
        f.HasPoint = true;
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
  GDALDatasetH dataset_;
  OGRLayerH layer_;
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
    // Coordinates go in as the program holds them: easting then northing,
    // longitude then latitude.
  }

  std::string Version() const override { return GDALVersionInfo("RELEASE_NAME"); }

  std::unique_ptr<LayerWriter> Create(FileKind kind, const std::string& path, const std::string& layerName,
                                      const std::string& description, const Crs& crs,
                                      const std::vector<Field>& fields, std::string& error) override {
    tLastError.clear();
    GDALDriverH driver = GDALGetDriverByName(DriverName(kind));
    if (!driver) {
      error = "GDAL has no " + std::string(DriverName(kind)) + " driver";
      return nullptr;
    }
    GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset) {
      error = TakeError("the file cannot be created");
      return nullptr;
    }
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OGRErr made = OGRERR_FAILURE;
    if (crs.Epsg > 0) {
      made = OSRImportFromEPSG(srs, crs.Epsg);
    } else if (!crs.Wkt.empty()) {
      made = OSRSetFromUserInput(srs, crs.Wkt.c_str());
    }
    if (made != OGRERR_NONE) {
      OSRDestroySpatialReference(srs);
      srs = nullptr;
      if (crs.Epsg > 0 || !crs.Wkt.empty()) {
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
    } else {
      options = CSLSetNameValue(options, "ENCODING", "UTF-8");
    }
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, layerName.c_str(), srs, wkbPoint, options);
    CSLDestroy(options);
    if (srs) OSRDestroySpatialReference(srs);
    if (!layer) {
      error = TakeError("the layer cannot be created");
      GDALClose(dataset);
      return nullptr;
    }
    for (const Field& f : fields) {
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
    }
    const bool transaction = kind == FileKind::kGeoPackage && GDALDatasetStartTransaction(dataset, FALSE) == OGRERR_NONE;
    return std::make_unique<GdalWriter>(dataset, layer, transaction, fields.size());
  }

  std::unique_ptr<LayerReader> Open(FileKind kind, const std::string& path, std::string& error) override {
    tLastError.clear();
    const char* drivers[] = {DriverName(kind), nullptr};
    GDALDatasetH dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset) {
      error = TakeError(std::string("the file is not a ") +
                        (kind == FileKind::kGeoPackage ? "GeoPackage" : "Shapefile"));
      return nullptr;
    }
    OGRLayerH layer = nullptr;
    const int n = GDALDatasetGetLayerCount(dataset);
    for (int i = 0; i < n && !layer; ++i) {
      OGRLayerH l = GDALDatasetGetLayer(dataset, i);
      if (l && wkbFlatten(OGR_L_GetGeomType(l)) == wkbPoint) layer = l;
    }
    if (!layer) {
      error = "the file holds no layer of points";
      GDALClose(dataset);
      return nullptr;
    }
    return std::make_unique<GdalReader>(dataset, layer);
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
