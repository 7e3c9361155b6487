#include <iostream>

#include "apps/zelk/Runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zelk::RunZelk(args, std::cout, std::cerr);
}
