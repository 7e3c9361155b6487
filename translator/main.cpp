/*
 * Hands the arguments after the program name to RunTranslator and returns its status.
 */
#include <iostream>

#include "translator/ZelkTranslator.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zelk::RunTranslator(args, std::cerr);
}
