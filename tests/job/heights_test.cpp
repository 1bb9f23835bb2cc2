// The geoid and ellipsoid heights are lengths in the job's units like the
// elevation: a job that changes units changes all three.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "job/job_fixture.h"

namespace trevo::test {
namespace {

class Heights : public JobTest {
 protected:
  std::string Run(int src, int tgt, const std::string& in, int sp, int tp, char su, char tu) {
    SetUp();  // a fresh program for every job
    state.BatchMode = BatchKind::kQuietBatch;
    window->ChkSuppress.SetValue(true);
    Setup(src, tgt, File("in", in), Path("out"), sp, tp, su, tu);
    Convert();
    EXPECT_EQ(job->LastOutcome(), ConvertCommand::Outcome::kCompleted) << state.ErrorMessage;
    return ReadBytes(Path("out"));
  }
  // The value after tag ("HG:") in an SDMS file.
  static double Tagged(const std::string& sdms, const std::string& tag) {
    const std::size_t at = sdms.find("\r\n" + tag);
    EXPECT_NE(at, std::string::npos) << tag << " in " << sdms;
    return at == std::string::npos ? 0 : std::atof(sdms.c_str() + at + 2 + tag.size());
  }
};

constexpr char kSdms[] =
    "AC:SS\r\nPN:1\r\nYC:592169.402\r\nXC:2647094.452\r\nZC:1000.00\r\nHG:-30.00\r\nHE:970.00\r\n";

TEST_F(Heights, ChangeUnitsWithTheElevation) {
  // SDMS in feet to SDMS in metres, and back: 1000, -30 and 970 feet.
  const std::string metres = Run(kSrcSdms, kTgtSdms, kSdms, 3, 3, 'E', 'M');
  EXPECT_NE(metres.find("ZC:304.801\r\n"), std::string::npos) << metres;
  EXPECT_NE(metres.find("HG:-9.144\r\n"), std::string::npos) << metres;
  EXPECT_NE(metres.find("HE:295.657\r\n"), std::string::npos) << metres;
  const std::string feet = Run(kSrcSdms, kTgtSdms, kSdms, 3, 3, 'E', 'E');
  EXPECT_NE(feet.find("HG:-30.000\r\n"), std::string::npos) << feet;
  EXPECT_NE(feet.find("HE:970.000\r\n"), std::string::npos) << feet;

  // Delimited to delimited, the standard layout's sixth and seventh fields.
  const std::string csv = Run(kSrcDelimited, kTgtDelimited, "592169.402,2647094.452,P1,1,1000,-30,970\r\n", 3, 3,
                              'E', 'M');
  EXPECT_NE(csv.find(",P1,1,304.801,-9.144,295.657"), std::string::npos) << csv;

  // Blue Book in metres to SDMS in feet: its first point's *86* heights,
  // 1234.567, -31.25 and 1203.317 metres.
  const std::string blue = ReadBytes(FixturePath("survey/points81.blu"));
  const std::string inMetres = Run(kSrcBlueBook, kTgtSdms, blue, 3, 3, 'M', 'M');
  const std::string inFeet = Run(kSrcBlueBook, kTgtSdms, blue, 3, 3, 'M', 'E');
  EXPECT_DOUBLE_EQ(Tagged(inMetres, "HG:"), -31.25);
  EXPECT_DOUBLE_EQ(Tagged(inMetres, "HE:"), 1203.317);
  constexpr double kFeetPerMetre = 3937.0 / 1200.0;
  for (const char* tag : {"ZC:", "HG:", "HE:"}) {
    SCOPED_TRACE(tag);
    EXPECT_NEAR(Tagged(inFeet, tag), Tagged(inMetres, tag) * kFeetPerMetre, 0.0006);
  }
}

}  // namespace
}  // namespace trevo::test
