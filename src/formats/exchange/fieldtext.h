#pragma once
// The text of a name or number field in the comma-separated exchange files.
// A comma in a field written without quotes, or a double quote in one
// written inside them, would shift or cut the fields after it when the line
// is read again, here or by a program that splits at every comma. Such
// characters are replaced before the field is written.

#include <string>
#include <string_view>

namespace trevo {

// text with its blanks trimmed, every "," replaced by ";" and every double
// quote by "'". changed is set when anything was replaced.
std::string ExchangeFieldText(std::string_view text, bool& changed);

// The note a writer gives for a point whose name or number was changed so;
// "" when neither was.
std::string ExchangeFieldNote(bool nameChanged, bool numberChanged);

}  // namespace trevo
