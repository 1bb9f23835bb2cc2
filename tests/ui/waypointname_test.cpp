// The waypoint name dialog's model: the button it opens on, what Continue and
// Cancel leave in the job.

#include <gtest/gtest.h>

#include "core/state.h"
#include "ui/frmtrevowaypointname.h"

namespace trevo {
namespace {

TEST(WaypointNameDialog, OpensOnTheKeptChoiceAndContinueKeepsTheNewOne) {
  JobSettings job;
  frmTrevoWaypointName d(job);
  EXPECT_EQ(d.Caption, " Text For Waypoints File NAME Field");
  EXPECT_EQ(d.lblExplain.Caption,
            "Select the preferred source for the NAME field in the Waypoints output file.  If the preferred choice "
            "is not available, the program will try the other choices in the order shown below.");
  struct Case {
    const char* kept;
    OptionButton frmTrevoWaypointName::*opens;
    OptionButton frmTrevoWaypointName::*chosen;
    const char* after;
  };
  const Case cases[] = {
      {"PN", &frmTrevoWaypointName::optUsePN, &frmTrevoWaypointName::optUseST, "ST"},
      {"ST", &frmTrevoWaypointName::optUseST, &frmTrevoWaypointName::optUsePD, "PD"},
      {"PD", &frmTrevoWaypointName::optUsePD, &frmTrevoWaypointName::optUsePN, "PN"},
      {"XY", &frmTrevoWaypointName::optUsePN, &frmTrevoWaypointName::optUsePD, "PD"},  // anything else: PN
  };
  for (const Case& c : cases) {
    job.WaypointNameSource = c.kept;
    d.Form_Load();
    EXPECT_TRUE((d.*c.opens).Value()) << c.kept;
    int selected = d.optUseST.Value() + d.optUsePD.Value() + d.optUsePN.Value();
    EXPECT_EQ(selected, 1);
    (d.*c.chosen).SetValue(true);
    d.cmdContinue.Click();
    EXPECT_TRUE(d.Continued);
    EXPECT_EQ(job.WaypointNameSource.str(), c.after);
  }
}

TEST(WaypointNameDialog, CancelChangesNothing) {
  JobSettings job;
  frmTrevoWaypointName d(job);
  d.Form_Load();
  d.optUseST.SetValue(true);
  d.cmdCancel.Click();
  EXPECT_FALSE(d.Continued);
  EXPECT_EQ(job.WaypointNameSource.str(), "PN");
  // A second opening starts again from the kept choice.
  d.Form_Load();
  EXPECT_TRUE(d.optUsePN.Value());
  EXPECT_FALSE(d.optUseST.Value());
}

}  // namespace
}  // namespace trevo
