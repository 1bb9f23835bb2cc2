#pragma once
// The source readers and target writers a job can use, one row per format
// index. A format whose reader or writer this build does not have is absent,
// and Convert refuses it before anything is opened.

#include <memory>
#include <string>

#include "core/state.h"
#include "formats/delimited/definitions.h"
#include "formats/format.h"

namespace trevo {

// nullptr when this build cannot read (or write) the format. Keyboard and
// screen are handled by the job itself and also answer nullptr.
std::unique_ptr<SourceReader> MakeSourceReader(int sourceFormat, DelimitedDefinitions& definitions);
std::unique_ptr<TargetWriter> MakeTargetWriter(int targetFormat, DelimitedDefinitions& definitions);

// True when the job can read the source or write the target of that index.
bool CanReadSource(int sourceFormat);
bool CanWriteTarget(int targetFormat);

// The first line of every target file.
std::string ProjectionTagLine(const JobSettings& job, const std::string& adjustmentSuffix);

}  // namespace trevo
