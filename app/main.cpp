// lanesplitter: the game. Everything but reading the arguments lives in App.cpp so the tests can
// run the same code in-process.
#include "App.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return ls::runLanesplitter(args, std::cout, std::cerr);
}
