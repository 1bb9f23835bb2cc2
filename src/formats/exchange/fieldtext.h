#pragma once
// The text of a name or number field in the comma-separated exchange files.
// Their readers split a record at every comma, quoted or not, and take the
// text inside double quotes as the value, so a comma or a double quote inside
// a name would shift or cut the fields after it. Such characters are replaced
// before the field is written.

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
