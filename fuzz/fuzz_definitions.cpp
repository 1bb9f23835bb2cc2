// Feeds arbitrary bytes to the definitions file loader. Whatever it keeps must
// survive Save and a second load unchanged, unless Save refuses the table.
// Seeds: fuzz/seeds/definitions tests/fixtures/delimited

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/delimited/definitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  trevo::DelimitedDefinitions defs;
  const trevo::DefinitionsLoadReport report = defs.LoadBytes(bytes, "fuzz.cdf");
  (void)report.Message();
  if (defs.Count() < 1 || defs.Count() > trevo::kMaxDelimFormats) std::abort();

  bool saveable = true;
  for (int i = 0; i < defs.Count(); ++i) {
    const trevo::DelimFormat& f = defs.At(i);
    const std::string texts = f.Name + f.FieldList + f.Header;
    if (texts.find('\r') != std::string::npos || (f.Name + f.FieldList).find('\n') != std::string::npos ||
        (f.Delim != '\n' && f.Header.find('\n') != std::string::npos))
      saveable = false;
  }
  if (!saveable) return 0;
  trevo::DelimitedDefinitions again;
  const trevo::DefinitionsLoadReport second = again.LoadBytes(defs.SaveText(), "fuzz.cdf");
  if (again.Count() != defs.Count()) std::abort();
  for (int i = 0; i < defs.Count(); ++i)
    if (!(again.At(i) == defs.At(i))) std::abort();
  return 0;
}
