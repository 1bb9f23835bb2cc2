/*
 * Makes WKT through PROJ for a catalogue row or the user's project, and tests whether a file's WKT
 * is the same system. FileCrsOfRow and FileCrsOfProject both fill a System and hand it to Build,
 * which takes geographic and metric UTM systems ready-made from PROJ's database and composes the
 * others from a conversion, the datum's geographic system and a pair of axes. FileSystemMatcher
 * parses the file's text once, when constructed; MayBe then rules out rows cheaply, and Same
 * projects points with one system and inverts them with the other.
 */
#include "engine/filecrs.h"

#include <proj.h>
#include <proj_experimental.h>

#include <cmath>
#include <memory>

namespace trevo::engine {
namespace {

// Metres in a US survey foot, about 0.3048006: multiply by it to get metres, divide to get feet.
constexpr double kUsFoot = 1200.0 / 3937.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
constexpr double kDegree = 0.0174532925199433;  // the angle unit as PROJ's database writes it
constexpr const char* kFootName = "US survey foot";
constexpr int kMetresId = FileCrs::kMetresId;
constexpr const char* kAuthority = FileCrs::kAuthority;

struct ContextDeleter {
  void operator()(PJ_CONTEXT* c) const { proj_context_destroy(c); }
};
struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};
using Context = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;
using Pj = std::unique_ptr<PJ, PjDeleter>;

// The datum's ellipsoid: semi-major axis and inverse flattening.
void EllipsoidOf(Datum d, double& a, double& rf) {
  if (d == Datum::NAD83) {
    a = 6378137.0;
    rf = 298.257222101;
  } else {
    a = 6378206.4;
    // This ellipsoid is given by its two axes, so the inverse flattening is a / (a - b) =
    // 6378206.4 / 21622.6, about 294.9787.
    rf = 6378206.4 / (6378206.4 - 6356583.8);
  }
}

// One system in the terms the files need, lengths in metres.
struct System {
  std::string Name;
  Datum OnDatum = Datum::NAD83;
  std::string Method;  // longlat, utm, tmerc, lcc, omerc
  int Zone = 0;
  double Lat0 = 0, Lon0 = 0, Lat1 = 0, Lat2 = 0;
  // These tell a parallel that was not given from one at 0 degrees. Without a second parallel the
  // first is used for both.
  bool HasLat1 = false, HasLat2 = false;
  double K0 = 1;
  double Alpha = 0, Gamma = 0;
  bool HasGamma = false, NoUoff = false;
  double X0 = 0, Y0 = 0;  // metres
  double H0 = 0;          // metres: the county's mean elevation
  bool Meters = true;
  int Code = 0;           // the projection code
};

// The two-parallel Lambert in its one-parallel form: the same projection,
// with the natural origin at the cone's own parallel. scale multiplies every
// distance from the apex (the ellipsoid scaling factor).
struct OneParallel {
  double Lat0 = 0, K0 = 1, FalseNorthing = 0;
};
OneParallel LambertOneParallel(const System& s, double a, double rf, double scale) {
  const double f = 1 / rf;
  const double e = std::sqrt(f * (2 - f));
  // m is the radius of a parallel divided by a. t shrinks to 0 at the north pole, so a * bigF *
  // t^n below is the distance from the cone's apex.
  auto m = [&](double phi) { return std::cos(phi) / std::sqrt(1 - e * e * std::sin(phi) * std::sin(phi)); };
  auto t = [&](double phi) {
    const double es = e * std::sin(phi);
    return std::tan(kPi / 4 - phi / 2) / std::pow((1 - es) / (1 + es), e / 2);
  };
  const double p1 = s.Lat1 * kDeg;
  const double p2 = (s.HasLat2 ? s.Lat2 : s.Lat1) * kDeg;
  const double pf = s.Lat0 * kDeg;
  // Equal parallels would make the quotient 0 / 0; its limit, the sine of the parallel, is used
  // instead.
  const double n = std::fabs(p1 - p2) < 1e-12 ? std::sin(p1)
                                               : (std::log(m(p1)) - std::log(m(p2))) / (std::log(t(p1)) - std::log(t(p2)));
  const double bigF = m(p1) / (n * std::pow(t(p1), n));
  // On a conformal cone n is the sine of the parallel where the scale is least, so its arcsine
  // gives the natural origin.
  const double p0 = std::asin(n);
  const double rF = a * bigF * std::pow(t(pf), n);
  const double r0 = a * bigF * std::pow(t(p0), n);
  OneParallel o;
  o.Lat0 = p0 / kDeg;
  // The scale the two-parallel form has at p0, times scale. With equal parallels p0 is p1 and this
  // reduces to scale alone.
  o.K0 = scale * m(p1) * std::pow(t(p0), n) / (m(p0) * std::pow(t(p1), n));
  // Moving the origin from Lat0 to p0 must not move the grid, so the new origin gets the northing
  // it already had. With rF - r0 = 100000 m, scale 1.00005 and Y0 = 0 that is 100005 m.
  o.FalseNorthing = s.Y0 + scale * (rF - r0);
  return o;
}

std::string WktOf(PJ_CONTEXT* ctx, PJ* crs, PJ_WKT_TYPE type) {
  const char* options[] = {"MULTILINE=NO", nullptr};
  // The text belongs to the PROJ object and lasts only until the next such call on it, so it is
  // copied into the returned string. A failure gives an empty string, which Build tests for.
  const char* wkt = proj_as_wkt(ctx, crs, type, options);
  return wkt ? wkt : "";
}

std::optional<FileCrs> Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

std::optional<FileCrs> Build(const System& s, std::string* error) {
  // Declared before every Pj of this function, so that it is destroyed after them: PROJ objects
  // must not outlive their context. The result holds only strings and numbers.
  Context owned(proj_context_create());
  PJ_CONTEXT* ctx = owned.get();
  if (!ctx) return Fail(error, "PROJ cannot start");
  proj_log_level(ctx, PJ_LOG_NONE);
  const bool nad83 = s.OnDatum == Datum::NAD83;
  FileCrs out;
  out.Name = s.Name;
  out.Geographic = s.Method == "longlat";
  out.Meters = out.Geographic || s.Meters;
  // Completes out from an EPSG code. Name stays the caller's and Id stays 0, as the EPSG code
  // identifies the system.
  auto fromDatabase = [&](int code) -> std::optional<FileCrs> {
    Pj crs(proj_create_from_database(ctx, "EPSG", std::to_string(code).c_str(), PJ_CATEGORY_CRS, 0, nullptr));
    if (!crs) return Fail(error, "PROJ's database has no EPSG:" + std::to_string(code));
    out.Epsg = code;
    out.Wkt1 = WktOf(ctx, crs.get(), PJ_WKT1_GDAL);
    out.EsriWkt = WktOf(ctx, crs.get(), PJ_WKT1_ESRI);
    if (out.Wkt1.empty() || out.EsriWkt.empty()) return Fail(error, "PROJ cannot write EPSG:" + std::to_string(code));
    return out;
  };
  if (out.Geographic) return fromDatabase(nad83 ? 4269 : 4267);
  // Zone 12 gives 26912 on NAD83 and 26712 on NAD27. A zone in feet goes on to the composed form
  // below.
  if (s.Method == "utm" && s.Meters) return fromDatabase((nad83 ? 26900 : 26700) + s.Zone);

  Pj geog(proj_create_from_database(ctx, "EPSG", nad83 ? "4269" : "4267", PJ_CATEGORY_CRS, 0, nullptr));
  if (!geog) return Fail(error, "PROJ's database has no NAD83 or NAD27");
  const char* unitName = s.Meters ? "metre" : kFootName;
  const double unit = s.Meters ? 1.0 : kUsFoot;
  Pj cs(proj_create_cartesian_2D_cs(ctx, PJ_CART2D_EASTING_NORTHING, unitName, unit));
  double a = 0, rf = 0;
  EllipsoidOf(s.OnDatum, a, rf);
  // The enlarged ellipsoid keeps its flattening, so every length on it grows
  // by (a + h0) / a.
  const double scale = (a + s.H0) / a;
  // PROJ wants the false origin in the unit named beside it, while System holds metres: 500000 m
  // is passed as about 1640416.67 US survey feet.
  const double fe = s.X0 / unit;
  const double fn = s.Y0 / unit;
  Pj conversion, esriConversion;
  if (s.Method == "utm") {
    // Only zones in feet get here. The central meridian follows from the zone: zone 12 gives -183
    // + 72 = -111.
    conversion.reset(proj_create_conversion_transverse_mercator(ctx, 0, -183.0 + 6.0 * s.Zone, 0.9996,
                                                                500000.0 / unit, 0, "degree", kDegree, unitName,
                                                                unit));
  } else if (s.Method == "tmerc") {
    // A height of 1500 m on NAD83 makes scale about 1.000235, so a K0 of 0.9999 is written as
    // about 1.000135.
    conversion.reset(proj_create_conversion_transverse_mercator(ctx, s.Lat0, s.Lon0, s.K0 * scale, fe, fn, "degree",
                                                                kDegree, unitName, unit));
  } else if (s.Method == "omerc") {
    const double gamma = s.HasGamma ? s.Gamma : s.Alpha;
    // The variants differ in where the false origin applies: at the natural origin in A, at the
    // projection centre in B. Swapping them would shift the whole grid.
    conversion.reset(s.NoUoff ? proj_create_conversion_hotine_oblique_mercator_variant_a(
                                    ctx, s.Lat0, s.Lon0, s.Alpha, gamma, s.K0 * scale, fe, fn, "degree", kDegree,
                                    unitName, unit)
                              : proj_create_conversion_hotine_oblique_mercator_variant_b(
                                    ctx, s.Lat0, s.Lon0, s.Alpha, gamma, s.K0 * scale, fe, fn, "degree", kDegree,
                                    unitName, unit));
  } else if (s.Method == "lcc") {
    if (!s.HasLat1) return Fail(error, "a Lambert system without a standard parallel");
    const double factor = s.K0 * scale;
    // With K0 = 1 and no mean elevation the factor is exactly 1 and the plain two-parallel form
    // serves both texts.
    if (std::fabs(factor - 1) < 1e-15) {
      conversion.reset(proj_create_conversion_lambert_conic_conformal_2sp(
          ctx, s.Lat0, s.Lon0, s.Lat1, s.HasLat2 ? s.Lat2 : s.Lat1, fe, fn, "degree", kDegree, unitName, unit));
    } else {
      // WKT1 has no two-parallel Lambert with a scale: the GeoPackage gets
      // the same projection in its one-parallel form, the .prj the
      // ellipsoid scaling form (Scale_Factor on the two-parallel Lambert).
      System metres = s;
      // factor already includes K0, so it goes in as the whole scale. The origin moves only along
      // the central meridian, so the easting is kept and only the northing, returned in metres, is
      // replaced.
      const OneParallel one = LambertOneParallel(metres, a, rf, factor);
      conversion.reset(proj_create_conversion_lambert_conic_conformal_1sp(
          ctx, one.Lat0, s.Lon0, one.K0, fe, one.FalseNorthing / unit, "degree", kDegree, unitName, unit));
      esriConversion.reset(proj_create_conversion_lambert_conic_conformal_2sp_michigan(
          ctx, s.Lat0, s.Lon0, s.Lat1, s.HasLat2 ? s.Lat2 : s.Lat1, fe, fn, factor, "degree", kDegree, unitName,
          unit));
    }
  } else {
    return Fail(error, "no GIS form for the method " + s.Method);
  }
  if (!conversion || !cs) return Fail(error, "PROJ cannot make the system " + s.Name);
  Pj made(proj_create_projected_crs(ctx, s.Name.c_str(), geog.get(), conversion.get(), cs.get()));
  if (!made) return Fail(error, "PROJ cannot make the system " + s.Name);
  // The system is named by the program's own code, so that no driver takes
  // it for an EPSG system it resembles (GDAL's GeoPackage driver would
  // write a UTM zone in feet as the zone in metres).
  out.Id = s.Code + (s.Meters ? kMetresId : 0);
  Pj crs(proj_alter_id(ctx, made.get(), kAuthority, std::to_string(out.Id).c_str()));
  if (!crs) return Fail(error, "PROJ cannot make the system " + s.Name);
  out.Wkt1 = WktOf(ctx, crs.get(), PJ_WKT1_GDAL);
  if (esriConversion) {
    Pj esri(proj_create_projected_crs(ctx, s.Name.c_str(), geog.get(), esriConversion.get(), cs.get()));
    // If the ESRI system cannot be made, EsriWkt stays empty and the test below reports the
    // failure.
    if (esri) out.EsriWkt = WktOf(ctx, esri.get(), PJ_WKT1_ESRI);
  } else {
    out.EsriWkt = WktOf(ctx, crs.get(), PJ_WKT1_ESRI);
  }
  if (out.Wkt1.empty() || out.EsriWkt.empty()) return Fail(error, "PROJ cannot write the system " + s.Name);
  return out;
}

std::string UnitsSuffix(bool meters) { return meters ? " (metres)" : " (US survey feet)"; }

}  // namespace

std::optional<FileCrs> FileCrsOfRow(const CatalogueRow& row, bool meters, std::string* error) {
  System s;
  s.Name = row.Name;
  // The datum is added only when the name does not mention one: "Sample County" becomes "Sample
  // County NAD83 (metres)".
  if (row.Name.find("NAD") == std::string::npos) s.Name += row.RowDatum == Datum::NAD83 ? " NAD83" : " NAD27";
  s.OnDatum = row.RowDatum;
  s.Method = row.Method;
  s.Meters = meters;
  s.Code = row.Code;
  if (!row.Geographic()) s.Name += UnitsSuffix(meters);
  // The unit the row's own lengths are written in, which is independent of meters, the unit wanted
  // for the output. An x_0 of 2000000 in feet is stored as about 609601.22 m.
  const double unit = row.RowUnits == Units::UsFeet ? kUsFoot : 1.0;
  for (const auto& [key, value] : row.Parameters) {
    const std::optional<double> v = ParseDecimal(value);
    // A flag without a number, so it is read before values that do not parse are skipped; after
    // that test it would be lost.
    if (key == "no_uoff") s.NoUoff = true;
    // On an oblique row lat_1 means the line is given by two points, not by an azimuth, and Build
    // has no conversion for that.
    if (key == "no_rot" || (key == "lat_1" && row.Method == "omerc")) return Fail(error, "no GIS form for a two-point oblique system");
    if (!v) continue;
    if (key == "zone") s.Zone = static_cast<int>(*v);
    if (key == "lat_0") s.Lat0 = *v;
    if (key == "lon_0" || key == "lonc") s.Lon0 = *v;
    if (key == "lat_1") s.Lat1 = *v, s.HasLat1 = true;
    if (key == "lat_2") s.Lat2 = *v, s.HasLat2 = true;
    if (key == "k_0") s.K0 = *v;
    if (key == "alpha") s.Alpha = *v;
    if (key == "gamma") s.Gamma = *v, s.HasGamma = true;
    if (key == "x_0") s.X0 = *v * unit;
    if (key == "y_0") s.Y0 = *v * unit;
    if (key == "h") s.H0 = *v * unit;
  }
  return Build(s, error);
}

namespace {

// NAD83 and its realisations, or NAD27; 0 for any other datum.
char DatumFamily(PJ_CONTEXT* ctx, PJ* crs) {
  Pj datum(proj_crs_get_datum(ctx, crs));
  // PROJ describes some datums as an ensemble of realisations and then returns no single datum, so
  // the ensemble's name is tried next.
  if (!datum) datum.reset(proj_crs_get_datum_ensemble(ctx, crs));
  const char* n = datum ? proj_get_name(datum.get()) : nullptr;
  if (!n) return 0;
  const std::string name = n;
  if (name.find("1983") != std::string::npos || name.find("NAD83") != std::string::npos) return '8';
  if (name.find("1927") != std::string::npos || name.find("NAD27") != std::string::npos) return '2';
  return 0;
}

bool IsGeographicCrs(PJ* crs) {
  const PJ_TYPE t = proj_get_type(crs);
  return t == PJ_TYPE_GEOGRAPHIC_2D_CRS || t == PJ_TYPE_GEOGRAPHIC_3D_CRS || t == PJ_TYPE_GEOGRAPHIC_CRS;
}

// The conversion from a projected system's own geographic system to it, in
// longitude, latitude and easting, northing order.
Pj ProjectionOf(PJ_CONTEXT* ctx, PJ* crs) {
  // Starting from the system's own geographic base keeps any datum shift out, leaving the
  // projection alone.
  Pj geog(proj_crs_get_geodetic_crs(ctx, crs));
  if (!geog) return nullptr;
  Pj op(proj_create_crs_to_crs_from_pj(ctx, geog.get(), crs, nullptr, nullptr));
  if (!op) return nullptr;
  // EPSG geographic systems put latitude first; without this step the longitude and latitude given
  // by Same would be read swapped.
  return Pj(proj_normalize_for_visualization(ctx, op.get()));
}

// Metres in the first axis's unit of a system (0: none found).
double AxisUnit(PJ_CONTEXT* ctx, PJ* crs) {
  Pj cs(proj_crs_get_coordinate_system(ctx, crs));
  double factor = 0;
  if (!cs || !proj_cs_get_axis_info(ctx, cs.get(), 0, nullptr, nullptr, nullptr, &factor, nullptr, nullptr, nullptr))
    return 0;
  return factor;
}

}  // namespace

struct FileSystemMatcher::Parts {
  // First member, so destroyed last, after the PROJ objects made in it.
  Context Ctx;
  Pj File;
  Pj There;  // the file's projection
  char Family = 0;
  bool Geographic = false;
  double Unit = 0;
  std::string Name;
};

// On failure File stays null, which makes Valid, MayBe and Same all return false.
FileSystemMatcher::FileSystemMatcher(const std::string& wkt) : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.Ctx.reset(proj_context_create());
  if (!p.Ctx) return;
  PJ_CONTEXT* ctx = p.Ctx.get();
  proj_log_level(ctx, PJ_LOG_NONE);
  p.File.reset(proj_create(ctx, wkt.c_str()));
  // PROJ also parses texts that are not coordinate systems, such as an ellipsoid or an operation;
  // these are dropped.
  if (!p.File || !proj_is_crs(p.File.get())) {
    p.File.reset();
    return;
  }
  if (const char* name = proj_get_name(p.File.get())) p.Name = name;
  // A bound system wraps the real one with a shift to another datum. It is unwrapped, as its type
  // would otherwise be neither geographic nor projected; the name was read before.
  if (proj_get_type(p.File.get()) == PJ_TYPE_BOUND_CRS) p.File.reset(proj_get_source_crs(ctx, p.File.get()));
  if (!p.File) return;
  p.Family = DatumFamily(ctx, p.File.get());
  p.Geographic = IsGeographicCrs(p.File.get());
  // Other kinds, such as geocentric systems, keep There null, so they are valid but match nothing.
  if (!p.Geographic && proj_get_type(p.File.get()) == PJ_TYPE_PROJECTED_CRS) {
    p.There = ProjectionOf(ctx, p.File.get());
    p.Unit = AxisUnit(ctx, p.File.get());
  }
}

FileSystemMatcher::~FileSystemMatcher() = default;

bool FileSystemMatcher::Valid() const { return parts_->File != nullptr; }
const std::string& FileSystemMatcher::Name() const { return parts_->Name; }

bool FileSystemMatcher::MayBe(const CatalogueRow& row, bool meters) const {
  const Parts& p = *parts_;
  // A family of 0 equals neither letter, so a file on another datum is refused here.
  if (!p.File || p.Family != (row.RowDatum == Datum::NAD83 ? '8' : '2') || p.Geographic != row.Geographic())
    return false;
  if (p.Geographic) return true;
  const double unit = meters ? 1.0 : kUsFoot;
  // Tight enough to tell the US survey foot from the international foot of 0.3048 m, which differs
  // by about 6e-7.
  return p.There && std::fabs(p.Unit - unit) < 1e-12;
}

bool FileSystemMatcher::Same(const FileCrs& crs, const Area& area) const {
  const Parts& p = *parts_;
  if (!p.File || p.Family == 0 || p.Geographic != crs.Geographic) return false;
  // Though const, this works in the matcher's own PROJ context, so one matcher must not be used by
  // two threads at once.
  PJ_CONTEXT* ctx = p.Ctx.get();
  Pj ours(crs.Epsg ? proj_create_from_database(ctx, "EPSG", std::to_string(crs.Epsg).c_str(), PJ_CATEGORY_CRS, 0,
                                               nullptr)
                   : proj_create(ctx, crs.Wkt1.c_str()));
  if (!ours || p.Family != DatumFamily(ctx, ours.get())) return false;
  // Geographic systems have no projection to compare: the same datum family is enough.
  if (p.Geographic) return true;
  if (!p.There) return false;
  Pj here(ProjectionOf(ctx, ours.get()));
  if (!here) return false;
  const double lats[] = {area.South, area.North, (area.South + area.North) / 2};
  const double lons[] = {area.West, area.East, (area.West + area.East) / 2};
  // Index 0 to 3 walks the corners south-west, south-east, north-west, north-east; 4 is the
  // centre.
  for (int i = 0; i < 5; ++i) {
    const double lat = i < 4 ? lats[i / 2] : lats[2];
    const double lon = i < 4 ? lons[i % 2] : lons[2];
    const PJ_COORD mine = proj_trans(here.get(), PJ_FWD, proj_coord(lon, lat, 0, 0));
    // The eastings and northings go in unconverted, so a difference in unit also shows as a
    // displacement.
    const PJ_COORD back = proj_trans(p.There.get(), PJ_INV, mine);
    // PROJ marks a failed transformation with infinite coordinates, which count as no match.
    if (!std::isfinite(back.lp.lam) || !std::isfinite(back.lp.phi)) return false;
    // Degrees turned into metres on a sphere: 1e-8 degree of latitude is about 1.1 mm, already too
    // far. Longitude is also narrowed by the cosine of the latitude.
    const double dy = (back.lp.phi - lat) * kDeg * 6371000.0;
    const double dx = (back.lp.lam - lon) * kDeg * 6371000.0 * std::cos(lat * kDeg);
    if (std::hypot(dx, dy) > 0.001) return false;
  }
  return true;
}

std::optional<FileCrs> FileCrsOfProject(const UserProject& p, bool meters, std::string* error) {
  System s;
  s.Name = (p.Name.empty() ? std::string("Project system") : p.Name) + " NAD27" + UnitsSuffix(meters);
  s.OnDatum = Datum::NAD27;
  // Passed on as it stands; a method Build does not know ends in its error.
  s.Method = p.Method;
  s.Meters = meters;
  s.Code = 263;
  const double unit = p.Meters ? 1.0 : kUsFoot;
  s.Lat0 = p.OriginLatitude;
  s.Lon0 = p.CentralMeridian;
  // Other methods leave both parallels unset. Here both count as given, even when 0.
  if (p.Method == "lcc") {
    s.Lat1 = p.StandardParallel1;
    s.Lat2 = p.StandardParallel2;
    s.HasLat1 = s.HasLat2 = true;
  }
  // On a Lambert project any scale other than 1 makes Build write the one-parallel and ellipsoid
  // scaling forms.
  s.K0 = p.ScaleFactor;
  s.X0 = p.FalseEasting * unit;
  s.Y0 = p.FalseNorthing * unit;
  return Build(s, error);
}

}  // namespace trevo::engine
