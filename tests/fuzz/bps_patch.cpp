// A mod's "patch.bps" applied to the cartridge image.
#include "fuzz_support.hpp"
#include "librecomp/mods/bps.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> source = fuzz::bps_source();
    std::vector<uint8_t> output{1, 2, 3};
    const int result = recomp::mods::apply_bps_patch(source.data(), source.size(), data, size, output);
    if (result != 0 && output != std::vector<uint8_t>{1, 2, 3}) {
        __builtin_trap(); // a refused patch must leave the output alone
    }
    return 0;
}
