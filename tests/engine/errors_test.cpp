// Every way a point or a job fails: an error code with its text, never a
// crash or a number that looks right.

#include <cmath>
#include <limits>

#include "engine_support.h"

namespace trevo::test {
namespace {

TEST(Errors, MissingGridFailsPointsAndRefusesTheJob) {
  // Creating the engine succeeds even though the grid file is absent; the error appears once a
  // point or job needs the datum shift.
  auto e = MakeEngine("", "/nonexistent/us_noaa_conus.tif");
  const Result r = Vert(*e, 0, 45, -95, "103", "0");
  EXPECT_EQ(r.Status, 4);
  int16_t code = r.Status;
  EXPECT_NE(e->ErrorText(code).find("us_noaa_conus.tif"), std::string::npos);
  // CheckJob reports the same cause before any point is converted. An empty string is its answer
  // for a job that can run.
  EXPECT_NE(e->CheckJob("103", "2").find("us_noaa_conus.tif"), std::string::npos);
  // Same datum needs no grid.
  EXPECT_EQ(e->CheckJob("0", "2M"), "");
  EXPECT_EQ(Vert(*e, 0, 45, -95, "0", "4").Status, 0);
  // Both codes are on NAD27, so the rule for equal datums is checked away from NAD83 too.
  EXPECT_EQ(e->CheckJob("104", "107"), "");
}

TEST(Errors, PointOutsideTheGridIsError8) {
  auto e = MakeEngine();
  // Both systems are geographic, so the limit to the state does not apply and the grid's edge is
  // what stops the point.
  const Result r = Vert(*e, 0, 52.5, -95, "103", "0");
  EXPECT_EQ(r.Status, 8);
  int16_t code = 8;
  EXPECT_NE(e->ErrorText(code).find("NADCON"), std::string::npos);
  // The reverse shift has to notice the edge as well, here to the south.
  EXPECT_EQ(Vert(*e, 0, 18.0, -95, "0", "103").Status, 8);
}

TEST(Errors, PointOutsideTheStateIsError7) {
  auto e = MakeEngine();
  EXPECT_EQ(Vert(*e, 0, 40.0, -95, "0", "2").Status, 7);
  // Source and target are both on NAD27, so no shift is involved and the grid can't be the cause.
  EXPECT_EQ(Vert(*e, 0, 46.0, -80, "103", "104").Status, 7);
  int16_t code = 7;
  EXPECT_NE(e->ErrorText(code).find("Kestava"), std::string::npos);
  // Geographic to geographic is not limited to the state.
  EXPECT_EQ(Vert(*e, 0, 40.0, -95, "103", "0").Status, 0);
}

TEST(Errors, NotANumberIsError9) {
  auto e = MakeEngine();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Vert(*e, 0, nan, -95, "0", "2").Status, 9);
  EXPECT_EQ(Vert(*e, 0, 1000, inf, "2", "0").Status, 9);
  EXPECT_EQ(Vert(*e, 0, 95, -95, "0", "2").Status, 9);          // latitude beyond 90
  // 476000 unpacks to 47°60'00", and the next line to 47°60.5'. Minutes must stay below 60 in both
  // packed forms.
  EXPECT_EQ(Vert(*e, 0, 476000, 930000, "0", "2", "S").Status, 9);  // 60 minutes
  EXPECT_EQ(Vert(*e, 0, 4760.5, 9300, "0", "2", "M").Status, 9);
  // Finite input can still be refused, here plane coordinates far too large to be a position.
  EXPECT_EQ(Vert(*e, 0, 1e300, 1e300, "2", "0").Status, 9);
  // A packed angle too large to unpack, and an elevation that overflows as feet.
  for (const char* form : {"S", "M"}) {
    EXPECT_EQ(Vert(*e, 0, 2e300, 930000, "0", "2", form).Status, 9) << form;
    EXPECT_EQ(Vert(*e, 0, 463000, -2e300, "0", "2", form).Status, 9) << form;
  }
  // 1e308 m is about 3.28e308 ft, beyond the largest double of about 1.8e308. The point fails, and
  // the caller's elevation must not be left infinite.
  const Result tall = Vert(*e, 0, 46.5, -94.3, "0M", "2", "D", 1e308);
  EXPECT_EQ(tall.Status, 9);
  EXPECT_TRUE(std::isfinite(tall.Elevation));
  // From meters to meters nothing is scaled, so the same height passes.
  EXPECT_EQ(Vert(*e, 0, 46.5, -94.3, "0M", "2M", "D", 1e308).Status, 0);
  int16_t code = 9;
  EXPECT_NE(e->ErrorText(code).find("Number"), std::string::npos);
}

TEST(Errors, UndefinedCodesAndTexts) {
  auto e = MakeEngine();
  // An unknown code gives 1 when it is the source and 2 when it is the target, so the caller can
  // tell which text to correct.
  EXPECT_EQ(Vert(*e, 0, 47, -93, "206", "0").Status, 1);
  EXPECT_EQ(Vert(*e, 0, 47, -93, "0", "300").Status, 2);
  EXPECT_EQ(Vert(*e, 0, 47, -93, "", "2").Status, 1);
  EXPECT_EQ(Vert(*e, 0, 47, -93, "0", "2X").Status, 2);
  EXPECT_EQ(Vert(*e, 0, 47, -93, "0", "-2").Status, 2);
  EXPECT_EQ(Vert(*e, 0, 47, -93, "0", "2", "Q").Status, 6);
  EXPECT_NE(e->CheckJob("206", "0").find("not defined"), std::string::npos);
  EXPECT_NE(e->CheckJob("0", "2 X").find("not defined"), std::string::npos);
  // A space and a small letter before the unit are accepted; the line above fails because of its
  // X, not its space.
  EXPECT_EQ(e->CheckJob("0", "2 m"), "");
  for (int16_t code = 1; code <= 9; ++code) EXPECT_FALSE(e->ErrorText(code).empty()) << code;
  int16_t unknown = 42;
  // A code outside the list still gets a text, which names the number.
  EXPECT_NE(e->ErrorText(unknown).find("42"), std::string::npos);
}

TEST(Errors, FailedPointLeavesNoGarbageInTheCallersVariables) {
  auto e = MakeEngine();
  // ty and tx start at -1 as markers: finding them unchanged after the call shows that a refused
  // point, here one south of the state, wrote no coordinates.
  double y = 40, x = 95, el = 12, ty = -1, tx = -1;
  std::string s = "0", t = "2", th = "keep", f = "D";
  EXPECT_EQ(e->TrevoVert(y, x, el, s, ty, tx, el, t, th, f), 7);
  EXPECT_EQ(ty, -1);
  EXPECT_EQ(tx, -1);
  EXPECT_EQ(el, 12);
}

}  // namespace
}  // namespace trevo::test
