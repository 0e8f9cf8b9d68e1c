#include "us_common/unpack_bound.hpp"

#include "librecomp/memory.hpp"

namespace us {
namespace {

// Per host thread: a load and its decoding run on the one game thread that started them.
struct bound {
    uint32_t start = recomp::rdram_base_vaddr;
    uint64_t end = recomp::rdram_rw_end_vaddr;
};
thread_local bound t_bound;

} // namespace

unpack_bound_scope::unpack_bound_scope(uint32_t destination, uint32_t size)
    : saved_start_(t_bound.start), saved_end_(t_bound.end) {
    t_bound.start = destination;
    t_bound.end = uint64_t{destination} + size;
}

unpack_bound_scope::~unpack_bound_scope() {
    t_bound.start = saved_start_;
    t_bound.end = saved_end_;
}

bool unpack_room(uint32_t address, uint64_t len) {
    return recomp::rdram_range_ok(address, len) && address >= t_bound.start && address + len <= t_bound.end;
}

} // namespace us
