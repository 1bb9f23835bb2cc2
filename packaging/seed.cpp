// Writes the seed definitions file Trevo.cdf that start-up copies into a new
// data folder: exactly what the program writes when there is none.
//
//   trevo_seed FILE

#include <cstdio>
#include <string>

#include "formats/delimited/definitions.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: trevo_seed FILE\n", stderr);
    return 2;
  }
  const std::string text = trevo::SeededDefinitionsText();
  FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written ? 0 : 1;
}
