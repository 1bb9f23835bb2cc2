#pragma once
// A conversion engine for tests of the windows and start-up: it describes
// every code from a small table, answers the chooser from a queue, and
// records what it was asked. Conversions are not its business.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "engine/engine.h"

namespace trevo::test {

class FakeEngine : public Engine {
 public:
  double Version = 103;
  // Descriptions by code; a code not listed is described as "Undefined"
  // (without " -", as the real engine does for codes it lacks).
  std::map<int, std::string> Descriptions = {
      {0, "Geographic NAD83 -00- geographic: lat/long"},
      {1, "UTM Zone 15 NAD83 -00- tmerc: zone 15"},
      {3, "State Plane Central NAD83 -00- lcc: central"},
      {25, "Arden County NAD83 -21- tmerc: county"},
      {31, "Bell County NAD83 -27- lcc: county"},
      {103, "Geographic NAD27 -00- geographic: lat/long"},
      {104, "UTM Zone 15 NAD27 -00- tmerc: zone 15"},
  };
  std::deque<int16_t> SelectAnswers;  // empty: the current code comes back
  std::vector<std::string> SelectTitles;
  std::vector<int> DescribedCodes;

  double GetVersion() override { return Version; }
  int16_t TrevoVert(double&, double&, double&, std::string&, double&, double&, double&,
                    std::string&, std::string&, std::string&) override {
    return 1;
  }
  int16_t TrevoVert(double&, double&, double&, std::string&, double&, double&, double&,
                    std::string&, std::string&) override {
    return 1;
  }
  std::string ErrorText(int16_t&) override { return "not converted"; }
  std::string GetProjectionData(int16_t& code) override {
    DescribedCodes.push_back(code);
    auto it = Descriptions.find(code);
    return it == Descriptions.end() ? "Undefined" : it->second;
  }
  int16_t SelectProjection(std::string& buffer, const std::string& title) override {
    SelectTitles.push_back(title);
    if (SelectAnswers.empty()) return static_cast<int16_t>(NumericValue(buffer));
    int16_t code = SelectAnswers.front();
    SelectAnswers.pop_front();
    return code;
  }
  int16_t GetProjectionFromText(std::string&, std::string&) override { return 103; }
  using Engine::CheckJob;
  std::string CheckJob(const std::string&, const std::string&) override { return {}; }
  std::vector<ProjectionEntry> Projections() override { return {}; }
  void SetChooser(ProjectionChooser* chooser) override { Chooser = chooser; }

  ProjectionChooser* Chooser = nullptr;
};

}  // namespace trevo::test
