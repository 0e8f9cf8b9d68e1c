// Velmora: the launcher, then the game on the runtime, until the user quits.
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "librecomp/mod_management.hpp"
#include "librecomp/mods/mod_context.hpp"

int main(int argc, char** argv) {
    // Games register with the mod context as they are registered, so it comes first; it ends
    // last, after its save thread has written what was still pending.
    recomp::mods::ModContext mod_context;
    recomp::install_mod_service(recomp::mods::make_mod_service(mod_context));
    std::vector<std::string> args(argv, argv + argc);
    const int status = vlm::run_program(args);
    recomp::install_mod_service(nullptr);
    return status;
}
