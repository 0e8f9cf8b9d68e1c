#pragma once
// Fixture for the translated game's routines: zeroed emulated memory, the whole main segment
// installed in the function lookup, and short ways to call a routine and to lay out data.
#include <cstdint>
#include <string_view>
#include <vector>

#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"

namespace us_test {

class GameTest : public support::EmulatedMemoryTest {
protected:
    GameTest() { us::install_main_segment(); }

    // Calls the routine at vram with integer arguments; returns v0.
    template <typename... Args>
    uint32_t run(uint32_t vram, Args... args) {
        return recomp::call(rdram, &ctx, vram, args...);
    }
    int32_t run_s32(uint32_t vram, std::initializer_list<uint32_t> args) {
        return static_cast<int32_t>(recomp::call(rdram, &ctx, vram, args));
    }
    // Float arguments in f12 and f14; returns f0 as a float.
    float run_f32(uint32_t vram, float f12, float f14 = 0.0f) {
        ctx.f12.fl = f12;
        ctx.f14.fl = f14;
        recomp::call(rdram, &ctx, vram);
        return ctx.f0.fl;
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
    std::vector<uint8_t> bytes(uint32_t a, uint32_t n) const {
        std::vector<uint8_t> out(n);
        recomp::copy_from_rdram(rdram, out.data(), a, n, "test");
        return out;
    }
};

} // namespace us_test
