#pragma once
// The readers and writers a job can use come from the format rows
// (formats/registry.h); a format whose reader or writer this build does not
// have has none there, and Convert refuses it before anything is opened.

#include <string>

#include "core/state.h"
#include "formats/registry.h"

namespace trevo {

// The first line of every target file.
std::string ProjectionTagLine(const JobSettings& job, const std::string& adjustmentSuffix);

}  // namespace trevo
