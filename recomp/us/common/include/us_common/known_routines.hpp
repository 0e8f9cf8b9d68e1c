#pragma once
// Every routine address the address headers name (`us::fn` constants), written or not, in
// address order. Gathered at build time, so a new constant is known without being listed twice.
#include <cstdint>
#include <span>

namespace us {

struct known_routine {
    uint32_t address;
    const char* name;
};

std::span<const known_routine> known_routines();

} // namespace us
