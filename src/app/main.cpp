#include <iostream>

#include "app/Program.h"

int main(int argc, char** argv) {
    return qv::RunProgram(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
