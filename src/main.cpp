// Trevo: converts survey points between the coordinate systems of Kestava.
#include <cstdio>

int main(int /*argc*/, char** /*argv*/) {
  std::puts("Trevo 1.0.0");
  return 0;
}
