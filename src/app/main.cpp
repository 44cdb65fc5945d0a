#include <exception>
#include <iostream>

#include "app/Program.h"

int main(int argc, char** argv) {
    // Whatever escapes the program (frames keep their own errors) ends it with a message and exit 1.
    try {
        return qv::RunProgram(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "quorvid: stopped by an unexpected error: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "quorvid: stopped by an unexpected error" << std::endl;
    }
    return 1;
}
