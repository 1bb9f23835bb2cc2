// The database items on the command line: the built program refuses them with
// their texts and writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/testsupport.h"

namespace trevo::test {
namespace {

TEST(DatabaseItemsOnTheCommandLine, AreRefusedWithTheirText) {
  TempDir dir;
  WriteBytes(dir / "in.txt", ReadBytes(FixturePath("geodb/dwl_input.txt")));
  WriteBytes(dir / "ARD1.csv", "NAME,NAD83(07)LAT,NAD83(07)LON\r\nA,46.1,93.1\r\n");
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"-Q in.txt out.txt -SF9 -SUE -TUE -SP1 -TP4",
       "Command Line Error: Ardel Specific Batch Files for Database Applications\n"
       "cannot be run automatically from the command line.\n"},
      {"-Q in.txt out.txt -SF10 -SUE -TUE -SP1 -TP4",
       "Command Line Error: Ardel Specific Batch Files for Database Applications\n"
       "cannot be run automatically from the command line.\n"},
      {"-Q in.txt out.txt -SF11 -SUE -TUE -SP1 -TP4",
       "Command Line Error: Ardel Specific Batch Files for Database Applications\n"
       "cannot be run automatically from the command line.\n"},
      {"-Q in.txt out.txt -TF11 -SUE -TUE -SP1 -TP4",
       "Command Line Error: Ardel Specific Batch Files for Database Applications\n"
       "cannot be run automatically from the command line.\n"},
      {"-Q ARD1.csv out.txt -SF14 -TF2 -SUE -TUE -SP1 -TP4",
       "Command Line Error: Batch Mode Data Source Cannot Be a CSV File.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun run = RunTrevo(dir.path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  }
}

}  // namespace
}  // namespace trevo::test
