// The route words of the library's BSS: screens and go-tos leave a choice in them for a later
// go-to. A reload of the library clears them.
#include "us_common/addresses/frontend.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

#define ROUTE_WORD(x) \
    void set_route_word_##x(uint8_t* rdram, recomp_context* ctx) { \
        const routine r(rdram, ctx, fn::set_route_word_##x); \
        ram::route_word_##x(rdram) = r.arg<uint32_t>(); \
    } \
    void get_route_word_##x(uint8_t* rdram, recomp_context* ctx) { \
        routine(rdram, ctx, fn::get_route_word_##x).ret(ram::route_word_##x(rdram).get()); \
    }
ROUTE_WORD(a)
ROUTE_WORD(b)
ROUTE_WORD(c)
ROUTE_WORD(d)
#undef ROUTE_WORD

} // namespace

routine_table route_word_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_route_word_a), US_ROUTINE(get_route_word_a), US_ROUTINE(set_route_word_b),
        US_ROUTINE(get_route_word_b), US_ROUTINE(set_route_word_c), US_ROUTINE(get_route_word_c),
        US_ROUTINE(set_route_word_d), US_ROUTINE(get_route_word_d),
    };
    return {22, table};
}

} // namespace us::frontend
