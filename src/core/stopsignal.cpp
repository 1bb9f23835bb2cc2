#include "core/stopsignal.h"

#include <csignal>
#include <cstddef>
#include <iterator>

namespace trevo {
namespace {

// A signal handler can only reach state of this kind: the one program-wide
// flag the signals set.
volatile std::sig_atomic_t stopSignalled = 0;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction before[std::size(kSignals)];

extern "C" void OnStopSignal(int) { stopSignalled = 1; }

}  // namespace

StopSignalWatch::StopSignalWatch() {
  stopSignalled = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // The handler is reset as it runs: the next one takes its ordinary course.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &before[i]);
}

StopSignalWatch::~StopSignalWatch() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &before[i], nullptr);
  stopSignalled = 0;
}

bool StopSignalled() { return stopSignalled != 0; }

}  // namespace trevo
