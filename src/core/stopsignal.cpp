#include "core/stopsignal.h"

#include <csignal>
#include <initializer_list>

namespace trevo {
namespace {

// A signal handler can only reach state of this kind: the one program-wide
// flag the signals set.
volatile std::sig_atomic_t stopSignalled = 0;

extern "C" void OnStopSignal(int signal) {
  stopSignalled = 1;
  // The next one takes its ordinary course.
  std::signal(signal, SIG_DFL);
}

}  // namespace

void CatchStopSignals() {
  for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, OnStopSignal);
}

bool StopSignalled() { return stopSignalled != 0; }

}  // namespace trevo
