#pragma once
// The room a compressed file may unpack into. Its decoders trust the file, so a corrupt one
// would write wherever its codes say; each output byte is checked here first. Emulated memory
// is always the bound; the ROM file loader, which knows a file's unpacked size, narrows it to
// the destination for the length of one load.
#include <cstdint>

namespace us {

class unpack_bound_scope {
public:
    unpack_bound_scope(uint32_t destination, uint32_t size);
    ~unpack_bound_scope();
    unpack_bound_scope(const unpack_bound_scope&) = delete;
    unpack_bound_scope& operator=(const unpack_bound_scope&) = delete;

private:
    uint32_t saved_start_;
    uint64_t saved_end_;
};

// True when [address, address + len) lies inside emulated memory and inside the destination
// of the load in progress, if one is set.
bool unpack_room(uint32_t address, uint64_t len);

} // namespace us
