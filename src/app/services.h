#pragma once
// Where the program is put together: the real modules behind start-up's seams.

#include "app/startup.h"

namespace trevo {

// The services of the installed program.
StartupServices ProgramServices();

}  // namespace trevo
