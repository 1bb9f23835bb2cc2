#pragma once
// Where the program is put together: the real modules behind start-up's seams.

#include "app/startup.h"
#include "formats/delimited/definitions.h"

namespace trevo {

// The services of the installed program. definitions is the program's table
// of delimited definitions, owned by main for the whole run.
StartupServices ProgramServices(DelimitedDefinitions& definitions);

}  // namespace trevo
