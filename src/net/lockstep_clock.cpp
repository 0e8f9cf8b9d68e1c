/*
 * Wraps three callbacks in one static source, so the returned pointer stays valid; each callback
 * asks default_session() anew when it is called.
 */
#include "net/lockstep_clock.hpp"

#include "net/session.hpp"

namespace vlm::net {

const solstice::CountSource* lockstep_count_source() {
    static const solstice::CountSource source{
        [] { return default_session().deterministic_time_applies(); },
        [] {
            uint64_t t = 0;
            default_session().deterministic_time(t);
            return t;
        },
        [] { return default_session().deterministic_time_peek(); },
    };
    return &source;
}

} // namespace vlm::net
