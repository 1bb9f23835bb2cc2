#pragma once
// The help topic about the command line (help context 10), printed by "-h".

#include <string>

namespace trevo {

const std::string& CommandLineHelpText();

}  // namespace trevo
