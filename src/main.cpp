// The door's entry: builds the run's context on the host and hands over.
#include <cstdio>
#include <cstring>

#include "door/io/terminal_state.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", bh::programTitle);
    return 0;
  }
  std::printf("%s\n", bh::programTitle);
  return 0;
}
