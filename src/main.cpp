// Velmora: the launcher, then the game on the runtime, until the user quits.
#include <string>
#include <vector>

#include "app/startup.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return vlm::run_program(args);
}
