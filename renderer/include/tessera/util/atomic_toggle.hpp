#pragma once
// Switches flipped on the event thread while renderer threads read them.
#include <atomic>

namespace Tessera {

// Flips the flag in one atomic step; returns the new value.
inline bool toggleFlag(std::atomic<bool>& flag) {
    bool value = flag.load();
    while (!flag.compare_exchange_weak(value, !value)) {
    }
    return !value;
}

} // namespace Tessera
