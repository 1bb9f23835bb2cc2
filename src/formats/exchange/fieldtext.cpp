#include "formats/exchange/fieldtext.h"

#include "core/numbers.h"

namespace trevo {

std::string ExchangeFieldText(std::string_view text, bool& changed) {
  std::string field = Trim(std::string(text));
  changed = false;
  for (char& c : field) {
    if (c == ',') {
      c = ';';
      changed = true;
    } else if (c == '"') {
      c = '\'';
      changed = true;
    }
  }
  return field;
}

std::string ExchangeFieldNote(bool nameChanged, bool numberChanged) {
  if (!nameChanged && !numberChanged) return {};
  const char* what = nameChanged && numberChanged ? "name and number" : (nameChanged ? "name" : "number");
  return std::string("commas and double quotes in the ") + what + " written as \";\" and \"'\"";
}

}  // namespace trevo
