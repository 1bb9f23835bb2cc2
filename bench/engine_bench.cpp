// Points per second of TrevoVert: state plane -> geographic on one datum, and
// NAD27 -> NAD83 through the NADCON grid. A benchmark, not a test.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/engine.h"

namespace {

std::unique_ptr<trevo::Engine> Make() {
  const char* grid = std::getenv("TREVO_GRID_FILE");
  std::string error;
  auto e = trevo::CreateEngine(
      "TrevoX.Trvo", trevo::EngineSettings{TREVO_BENCH_CATALOGUE, grid ? grid : TREVO_BENCH_GRID, ""},
      &error);
  if (!e) std::abort();
  return e;
}

void Run(benchmark::State& state, const char* from, const char* to, double y0, double x0, double step,
         const char* form) {
  auto e = Make();
  std::string s = from, t = to, theta, f = form;
  double ty = 0, tx = 0, el = 0;
  long i = 0;
  for (auto _ : state) {
    double y = y0 + step * static_cast<double>(i % 1000);
    double x = x0 + step * static_cast<double>(i % 997);
    const int16_t r = e->TrevoVert(y, x, el, s, ty, tx, el, t, theta, f);
    if (r > 0) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(ty);
    ++i;
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void StatePlaneToGeographic(benchmark::State& state) {
  Run(state, "2", "0", 900000, 2600000, 10, "D");  // US survey feet, North zone
}
void Nad27ToNad83(benchmark::State& state) {
  Run(state, "103", "0", 45.5, 93.5, 0.001, "D");
}
void Nad27StatePlaneToNad83StatePlane(benchmark::State& state) {
  Run(state, "105", "2", 500000, 2000000, 10, "D");
}

}  // namespace

BENCHMARK(StatePlaneToGeographic);
BENCHMARK(Nad27ToNad83);
BENCHMARK(Nad27StatePlaneToNad83StatePlane);
BENCHMARK_MAIN();
