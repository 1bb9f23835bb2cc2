// The definitions table: field lists, captions, Accept, removal, and the
// built-in lists the job installs and clears.

#include <gtest/gtest.h>

#include "formats/delimited/definitions.h"

namespace trevo {
namespace {

DelimFormat Named(std::string name) {
  DelimFormat f = StandardDelimFormat();
  f.Name = std::move(name);
  return f;
}

DelimitedDefinitions TableOf(int count) {
  DelimitedDefinitions defs;
  std::vector<DelimFormat> table = {StandardDelimFormat()};
  for (int i = 1; i < count; ++i) table.push_back(Named("D" + std::to_string(i)));
  defs.Assign(table);
  return defs;
}

TEST(FieldList, DecodesCodesAndAlwaysRunsOut) {
  struct Case { std::string list; std::vector<int> codes; };
  const Case cases[] = {
      {" 0~ 1~ 2~ 3~", {0, 1, 2, 3}},
      {"", {}},
      {" 25~", {25}},
      {" 98~ 3~ 99~", {98, 3, 99}},
      {" 0~ 1~ 7", {0, 1, 7}},       // last "~" missing: still ends
      {" 300~ -1~ x~", {255, 255, 0}}, // not 8-bit values: no field type
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeFieldList(c.list), c.codes) << '"' << c.list << '"';
  EXPECT_EQ(EncodeFieldList({0, 1, 24, 7}), " 0~ 1~ 24~ 7~");

  std::string empty;
  EXPECT_EQ(TakeFieldCode(empty), 0);  // an empty list reads as code 0
}

TEST(FieldTypes, CaptionsByCode) {
  EXPECT_EQ(FieldEditorCaption(0), "YCoord-Northing-Latitude");
  EXPECT_EQ(FieldEditorCaption(15), "Attribute1");
  EXPECT_EQ(FieldEditorCaption(25), "GeopakComment");
  EXPECT_EQ(FieldEditorCaption(26), "GridScaleFactor");
  EXPECT_EQ(FieldEditorCaption(28), "CombinedFactor");
  EXPECT_EQ(FieldEditorCaption(29), "");
  EXPECT_EQ(FieldHeaderCaption(27), "Elevation Factor");
  EXPECT_EQ(FieldHeaderCaption(1), "X Coordinate");
  EXPECT_EQ(FieldHeaderCaption(8), "PH");
  EXPECT_EQ(FieldHeaderCaption(23), "A9");
  EXPECT_EQ(FieldHeaderCaption(25), "Geopak Comment");
  EXPECT_EQ(FieldHeaderCaption(99), "");
  EXPECT_EQ(LLFormCaption(1), "DD.MMSSss");
  EXPECT_EQ(LLFormCaption(3), "DD.ddddddd");
  EXPECT_EQ(DelimitedDefinitions().HeaderCaption(4), "Elevation");
}

TEST(DefinitionsTable, AcceptCopiesByModeAndIgnoresPositionsOutsideTheTable) {
  DelimitedDefinitions defs = TableOf(3);
  defs.EditorMode = DelimitedDefinitions::kModeInput;
  ASSERT_TRUE(defs.Accept(2));
  EXPECT_EQ(defs.SelectedInput, 2);
  EXPECT_EQ(defs.ActiveInput.Name, "D2");
  EXPECT_EQ(defs.SelectedOutput, -1);

  defs.EditorMode = DelimitedDefinitions::kModeOutput;
  ASSERT_TRUE(defs.Accept(1));
  EXPECT_EQ(defs.SelectedOutput, 1);
  EXPECT_EQ(defs.ActiveOutput.Name, "D1");

  // A later change to the table does not reach the job's copy.
  defs.At(1).Name = "Renamed";
  EXPECT_EQ(defs.ActiveOutput.Name, "D1");

  defs.EditorMode = DelimitedDefinitions::kModeUtility;
  ASSERT_TRUE(defs.Accept(0));
  EXPECT_EQ(defs.SelectedInput, 2);
  EXPECT_EQ(defs.SelectedOutput, 1);
  EXPECT_EQ(defs.ActiveInput.Name, "D2");

  defs.EditorMode = DelimitedDefinitions::kModeInput;
  EXPECT_FALSE(defs.Accept(3));
  EXPECT_FALSE(defs.Accept(-1));
  EXPECT_EQ(defs.SelectedInput, 2);
}

TEST(DefinitionsTable, RemovalKeepsSelectionsOnTheirDefinitions) {
  struct Case { int remove; int input, output; int inputAfter, outputAfter; };
  const Case cases[] = {
      {2, 3, 1, 2, 1},    // later one moves down with its definition
      {2, 2, 3, -1, 2},   // the selected one goes
      {3, 3, 3, -1, -1},  // the last one goes
      {1, -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    DelimitedDefinitions defs = TableOf(4);
    defs.SelectedInput = c.input;
    defs.SelectedOutput = c.output;
    ASSERT_TRUE(defs.Remove(c.remove));
    EXPECT_EQ(defs.Count(), 3);
    EXPECT_EQ(defs.SelectedInput, c.inputAfter) << "removing " << c.remove;
    EXPECT_EQ(defs.SelectedOutput, c.outputAfter) << "removing " << c.remove;
  }
  DelimitedDefinitions defs = TableOf(4);
  ASSERT_TRUE(defs.Remove(1));
  EXPECT_EQ(defs.At(1).Name, "D2");
  EXPECT_FALSE(defs.Remove(0));  // the standard definition stays
  EXPECT_FALSE(defs.Remove(3));
  EXPECT_EQ(defs.Count(), 3);
}

TEST(DefinitionsTable, HoldsAtMost26) {
  DelimitedDefinitions defs = TableOf(25);
  EXPECT_EQ(defs.Add(Named("26th")), 25);
  EXPECT_EQ(defs.Add(Named("27th")), -1);
  EXPECT_EQ(defs.Count(), 26);
}

TEST(BuiltInLists, InstallAndClearAtJobEnd) {
  DelimitedDefinitions defs = TableOf(2);
  DelimFormat chosen = Named("Chosen");
  chosen.Delim = '\t';
  chosen.FieldList = " 1~ 0~";
  chosen.Header = "X\tY\t";
  chosen.ShowHeader = true;
  chosen.LLForm = 2;
  defs.ActiveInput = chosen;
  defs.ActiveOutput = chosen;

  // Batch mode: the standard list and a comma, the rest as it was.
  defs.InstallBatchLists();
  for (const DelimFormat* f : {&defs.ActiveInput, &defs.ActiveOutput}) {
    EXPECT_EQ(f->FieldList, " 0~ 1~ 2~ 3~ 4~ 5~ 6~ 7~");
    EXPECT_EQ(f->Delim, ',');
    EXPECT_EQ(f->Header, "X\tY\t");
    EXPECT_TRUE(f->ShowHeader);
    EXPECT_EQ(f->LLForm, 2);
  }

  defs.InstallMaptechSource();
  EXPECT_EQ(defs.ActiveInput.FieldList, " 0~ 1~ 2~ 3~ 24~ 7~");
  defs.InstallWaypointsSource();
  EXPECT_EQ(defs.ActiveInput.FieldList, " 15~ 16~ 3~ 0~ 1~ 17~ 18~ 2~");
  EXPECT_EQ(defs.ActiveInput.Delim, ',');

  defs.ActiveOutput = chosen;
  defs.InstallWaypointsTarget();
  EXPECT_EQ(defs.ActiveOutput.FieldList, " 98~ 3~ 0~ 1~ 99~ 2~");
  EXPECT_EQ(defs.ActiveOutput.Delim, ',');
  EXPECT_EQ(defs.ActiveOutput.LLForm, 1);
  EXPECT_EQ(defs.ActiveOutput.Header, "X\tY\t");

  JobSettings job;
  job.AngleFormat = "S";
  job.LatLongFormEnabled = true;
  defs.ClearAfterExchangeJob(job);
  EXPECT_EQ(defs.ActiveInput.FieldList, "");
  EXPECT_EQ(defs.ActiveInput.Delim, ' ');
  EXPECT_EQ(job.AngleFormat, "");
  EXPECT_FALSE(job.LatLongFormEnabled);
  EXPECT_EQ(defs.ActiveOutput.FieldList, " 98~ 3~ 0~ 1~ 99~ 2~");
  // The table itself is never touched by the job.
  EXPECT_EQ(defs.At(0), StandardDelimFormat());
}

}  // namespace
}  // namespace trevo
