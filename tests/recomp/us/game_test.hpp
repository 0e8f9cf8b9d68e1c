#pragma once
// Fixture for the translated game's routines: zeroed emulated memory, the whole main segment
// installed in the function lookup, and short ways to call a routine and to lay out data.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "librecomp/functions.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"

namespace us_test {

class GameTest : public support::EmulatedMemoryTest {
protected:
    GameTest() { us::install_main_segment(); }

    // Strict mode: only these translated routines stay live (the routine under test and the
    // neighbours it is meant to reach), so any other call ends the test with the lookup's
    // "Failed to find function at 0x..." naming its address. Stubs made afterwards add
    // themselves.
    void only_live(std::initializer_list<recomp::fn_addr> routines) {
        recomp::clear_functions();
        for (const us::routine_table& table : us::routine_tables()) {
            for (const us::routine_entry& r : table.routines) {
                for (recomp::fn_addr live : routines) {
                    if (live.vram == r.vram) {
                        recomp::add_function(static_cast<int32_t>(r.vram), r.func);
                    }
                }
            }
        }
    }

    // Calls a routine with typed arguments placed by the calling convention; the result is
    // read as R (v0 for integers, f0 for floats).
    template <typename R = uint32_t, typename... Args>
    R run(recomp::fn_addr routine, Args... args) {
        return recomp::call<R>(rdram, &ctx, routine, args...);
    }

    uint8_t u8(uint32_t a) const { return recomp::load_u8(rdram, a); }
    uint16_t u16(uint32_t a) const { return recomp::load_u16(rdram, a); }
    uint32_t u32(uint32_t a) const { return recomp::load_u32(rdram, a); }
    float f32(uint32_t a) const { return recomp::load_f32(rdram, a); }
    void put_u8(uint32_t a, uint8_t v) { recomp::store_u8(rdram, a, v); }
    void put_u16(uint32_t a, uint16_t v) { recomp::store_u16(rdram, a, v); }
    void put_u32(uint32_t a, uint32_t v) { recomp::store_u32(rdram, a, v); }
    void put_f32(uint32_t a, float v) { recomp::store_f32(rdram, a, v); }
    void put_f64(uint32_t a, double v) { recomp::store_f64(rdram, a, v); }
    void put_bytes(uint32_t a, std::string_view bytes) {
        recomp::copy_to_rdram(rdram, a, bytes.data(), bytes.size(), "test");
    }
    void fill_rdram(uint32_t a, uint8_t value, uint32_t n) { recomp::fill_rdram(rdram, a, value, n, "test"); }
    std::vector<uint8_t> bytes(uint32_t a, uint32_t n) const {
        std::vector<uint8_t> out(n);
        recomp::copy_from_rdram(rdram, out.data(), a, n, "test");
        return out;
    }
};

} // namespace us_test
