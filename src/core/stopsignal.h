#pragma once
// The program told to quit (an interrupt from the terminal, a stop from the
// system): the first SIGINT, SIGTERM or SIGHUP is noted, so that a running job
// stops after its current point, keeps what it wrote beside the target and
// says so; a second one ends the program at once as usual.

namespace trevo {

// Installs the handlers; called once by main, before any job runs.
void CatchStopSignals();

// True once one of the signals has arrived.
bool StopSignalled();

}  // namespace trevo
