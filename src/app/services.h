#pragma once
// Where the program is put together: the real modules behind start-up's seams.

#include "app/startup.h"
#include "engine/engine.h"
#include "formats/delimited/definitions.h"

namespace trevo {

// Where the engine finds its catalogue, its user-defined project store and
// the NADCON grid.
EngineSettings EngineSettingsFor(const AppState& state);

// "trevo --version": the program's version and where every number comes
// from: the PROJ version, the catalogue and the NADCON grid with their
// SHA-256, or that the grid is missing. Lines end in CR LF.
std::string ProvenanceText(const std::string& appFolder);

// The services of the installed program. definitions is the program's table
// of delimited definitions, owned by main for the whole run.
StartupServices ProgramServices(DelimitedDefinitions& definitions);

}  // namespace trevo
