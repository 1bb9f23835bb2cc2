#include "ui/frmtrevoinput.h"

#include <gtest/gtest.h>

namespace trevo {
namespace {

JobSettings GeographicJob(const char* form, bool enabled) {
  JobSettings job;
  job.SourceProjection = 0;
  job.SourceProjectionName = "Geographic";
  job.SourceDatum = "NAD83";
  job.SourceUnitsHeading = "(m)";
  job.AngleFormat = form;
  job.LatLongFormEnabled = enabled;
  return job;
}

TEST(KeyboardEntry, LabelsAndHintsFollowTheSourceSide) {
  frmTrevoInput w;
  w.Open(GeographicJob("D", true));
  EXPECT_EQ(w.lblLatNorthY, "Latitude");
  EXPECT_EQ(w.lblLatNYUnits, "Input Format : DD.ddddddddd");
  EXPECT_EQ(w.lblInProj, "Geographic : NAD83");
  EXPECT_EQ(w.lblUnits, "(m)");
  w.Open(GeographicJob("M", true));
  EXPECT_EQ(w.lblLatNYUnits, "Input Format : DDMM.mmmmmmm");
  w.Open(GeographicJob("M", false));  // no form chosen
  EXPECT_EQ(w.lblLatNYUnits, "DD MM SS.sssss  or  DDMMSS.sssss  or  DD.MMSSsssss");

  JobSettings plane;
  plane.SourceProjection = 3;
  plane.SourceUnitsHeading = "(ft)";
  w.Open(plane);
  EXPECT_EQ(w.lblLatNorthY, "North/Y");
  EXPECT_EQ(w.lblLongEastX, "East/X");
  EXPECT_EQ(w.lblLatNYUnits, "Input Format : English Plane Coordinates");
  plane.SourceUnitsHeading = "(M)";
  w.Open(plane);
  EXPECT_EQ(w.lblLatNYUnits, "Input Format : Metric Plane Coordinates");
}

TEST(KeyboardEntry, ChecksAndValues) {
  frmTrevoInput w;
  w.Open(GeographicJob("S", true));
  auto msg = w.Convert();
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->Text, "Please enter a latitude or northing/Y value.");
  EXPECT_EQ(msg->Title, "Data entry error");

  w.SetLatNorthY("45 30 15.5");  // blanks inside are removed
  msg = w.Convert();
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->Text, "Please enter a longitude or easting/X value.");
  EXPECT_EQ(msg->FocusBox, EntryMessage::Focus::kLongEastX);

  w.SetLongEastX("93x");
  msg = w.Convert();
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->Text, "The longitude or easting/X value is not a number.");

  w.SetLongEastX(" 93 15 00 ");
  w.txtPointNumber = " 12 ";
  w.txtPointName = " Mon 4 ";
  w.txtZC = "250.5";
  w.txtHE = "abc";  // no number: 0
  EXPECT_FALSE(w.Convert());
  PointRecord p;
  w.CopyTo(p);
  EXPECT_EQ(p.PointNumber, "12");
  EXPECT_EQ(p.PointName, "Mon 4");
  EXPECT_EQ(p.SourceY, 453015.5);
  EXPECT_EQ(p.SourceX, 931500);
  EXPECT_EQ(p.Elevation, 250.5);
  EXPECT_EQ(p.EllipsoidHeight, 0);

  w.Open(GeographicJob("S", true));  // boxes start empty again
  EXPECT_EQ(w.txtLatNorthY(), "");
  EXPECT_EQ(w.txtPointNumber, "");
  EXPECT_EQ(w.DoneFlag, 0);
  w.Done();
  EXPECT_EQ(w.DoneFlag, 1);
}

TEST(KeyboardEntry, PastedPairFillsBothBoxes) {
  frmTrevoInput w;
  w.SetLatNorthY("45.123,-93.456");
  EXPECT_EQ(w.txtLatNorthY(), "45.123");
  EXPECT_EQ(w.txtLongEastX(), "-93.456");
  w.SetLatNorthY("1,2,3");  // a second comma stays in the second box
  EXPECT_EQ(w.txtLatNorthY(), "1");
  EXPECT_EQ(w.txtLongEastX(), "2,3");
}

}  // namespace
}  // namespace trevo
