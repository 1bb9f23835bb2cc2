#pragma once
// The program told to quit (an interrupt from the terminal, a stop from the
// system). While a job runs, the first SIGINT, SIGTERM or SIGHUP is noted,
// so that the job stops after its current point, keeps what it wrote beside
// the target and says so; a second one ends the program at once as usual.
// Outside a job the signals take their ordinary course: the program ends at
// once, with nothing half-written to lose.

namespace trevo {

// For the life of a job: the flag cleared and the handlers armed; at its
// end the signals' earlier handling back and the flag cleared again. Jobs do
// not nest.
class StopSignalWatch {
 public:
  StopSignalWatch();
  ~StopSignalWatch();
  StopSignalWatch(const StopSignalWatch&) = delete;
  StopSignalWatch& operator=(const StopSignalWatch&) = delete;
};

// True once one of the signals has arrived during the running job.
bool StopSignalled();

}  // namespace trevo
