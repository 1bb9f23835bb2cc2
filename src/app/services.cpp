#include "app/services.h"

#include <cstdlib>
#include <filesystem>

#include "core/mapsheets.h"
#include "core/sha256.h"
#include "engine/engine.h"
#include "formats/gis/gislibrary.h"
#include "app/convertcommand.h"
#include "ui/frmtrevocomdel.h"

#include "ui/frmtrevo.h"
#include "ui/ui.h"

namespace trevo {

EngineSettings EngineSettingsFor(const AppState& state) {
  EngineSettings settings;
  settings.CatalogueFile = state.FileSystem.BuildPath(ShareFolderFor(state.AppFolder), "catalogue.txt");
  settings.UserProjectFile = state.FileSystem.BuildPath(state.DataFolder, "TrevoProject.txt");
  // The NADCON grid: a file named by TREVO_NADCON_GRID alone, else the
  // engine's search of PROJ's data folders, else the copy installed with the
  // program.
  if (const char* grid = std::getenv("TREVO_NADCON_GRID"); grid && *grid) settings.GridFile = grid;
  settings.ShippedGridFile =
      state.FileSystem.BuildPath(ShareFolderFor(state.AppFolder), "grids/us_noaa_conus.tif");
  return settings;
}

std::string ProvenanceText(const std::string& appFolder) {
  AppState state;
  state.AppFolder = appFolder;
  const EngineSources sources = FindEngineSources(EngineSettingsFor(state));
  auto digest = [](const std::string& file) {
    const std::optional<std::string> d = FileSha256Hex(file);
    return d ? "SHA-256 " + *d : std::string("cannot be read");
  };
  std::string text = "Trevo " + ProgramVersionText() + "\r\n";
  text += "PROJ " + sources.ProjVersion + "\r\n";
  std::string gisFailure;
  const gis::Library* gdal = gis::LoadLibrary(gisFailure);
  text += gdal ? "GDAL " + gdal->Version() + "\r\n" : "GDAL not loaded: " + gisFailure + "\r\n";
  text += "Catalogue " + sources.CatalogueFile + "\r\n  " + digest(sources.CatalogueFile) + "\r\n";
  if (sources.GridFound) {
    text += "NADCON grid " + sources.GridFile + "\r\n  " + digest(sources.GridFile) + "\r\n";
  } else {
    text += "NADCON grid " + sources.GridFile + " not found: no NAD27/NAD83 shift (set TREVO_NADCON_GRID or PROJ_DATA)\r\n";
  }
  return text;
}

// Each seam below names the module that answers it. A module that is not part
// of the build yet is said so plainly instead of being imitated.
StartupServices ProgramServices(DelimitedDefinitions& definitions) {
  StartupServices s;
  s.VersionText = [](const std::string& appFolder) { return ProvenanceText(appFolder); };

  // The conversion engine: CreateEngine("TrevoX.Trvo", settings) with the
  // catalogue in ShareFolderFor(state.AppFolder) and the user-defined project
  // store in state.DataFolder.
  s.CreateEngine = [](AppState& state, std::string& reason) -> std::shared_ptr<Engine> {
    return CreateEngine("TrevoX.Trvo", EngineSettingsFor(state), &reason);
  };

  // The delimited definitions: "Trevo.cdf" is made with the standard
  // definition when missing, then read; what could not be used is said.
  s.LoadDefinitions = [&definitions](AppState& state, Ui& ui) {
    const DefinitionsLoadReport report =
        definitions.LoadAtStart(DefinitionsFilePath(state.DataFolder));
    if (!report.Clean()) {
      ui.MessageBox(report.Message(), "Delimited Definitions", BoxStyle::kExclamation);
    }
  };

  // The map-sheet list comes with the engine's county table.
  s.MapSheetList = [](AppState& state) {
    std::string list;
    LoadMapSheetList(state.FileSystem.BuildPath(ShareFolderFor(state.AppFolder), "mapsheets.txt"), list);
    return list;
  };

  // Convert is the job's cmdExecute_Click; the geodetic CSV hooks and the
  // delimited editor are attached here as well.
  s.WireWindow = [&definitions](AppState& state, frmTrevo& window, Ui& ui) {
    // File > Delimited File Utility: the editor in utility mode, which edits
    // and saves the layouts but makes none of them active.
    window.OpenDelimitedEditor = [&definitions, &ui, &state] {
      frmTrevoComDel editor(definitions, ui);
      editor.Open(DelimitedDefinitions::kModeUtility, DefinitionsFilePath(state.DataFolder));
      ui.ShowModal(ModalWindow::kDelimitedEditor, &editor);
    };
    // Exit asks about layouts changed and not saved.
    window.ConfirmExit = [&definitions, &ui, &state] {
      return frmTrevoComDel::ConfirmExit(definitions, DefinitionsFilePath(state.DataFolder), ui);
    };
    // The result grid's factor columns, as the user last left them.
    state.FactorColumns = LoadFactorColumns(std::filesystem::path(state.DataFolder) / kViewSettingsFileName);
    // Convert: the job lives as long as the window it serves.
    auto job = std::make_shared<ConvertCommand>(state, window, ui, definitions);
    window.ConvertHandler = [job] { job->cmdExecute_Click(); };
  };
  return s;
}

}  // namespace trevo
