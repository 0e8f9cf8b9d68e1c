#pragma once
// The console library's trigonometry as translated routines.
// Sine and cosine are computed here from first principles (range reduction and polynomial in
// double, rounded once to single), so every host gives the same bits and peers of an online
// match agree.
#include <cstdint>

#include "librecomp/calling_convention.hpp"
#include "librecomp/context.hpp"

namespace consolelib {

// Single-precision sine and cosine of x radians; NaN and infinities give NaN.
float sine_f32(float x);
float cosine_f32(float x);
// The same in double, for the library's own matrix routines.
double sine_f64(double x);
double cosine_f64(double x);

// f12 = radians; f0 = the sine / cosine.
void sinf(uint8_t* rdram, recomp_context* ctx);
void cosf(uint8_t* rdram, recomp_context* ctx);

// a0 = 16-bit angle; v0 = the 16-bit sine of the angle a quarter turn on, through the release's
// 16-bit sine at SineAddr.
template <uint32_t SineAddr>
void coss(uint8_t* rdram, recomp_context* ctx) {
    const auto [angle] = recomp::read_args<uint32_t>(rdram, ctx);
    const uint32_t v = recomp::call<uint32_t>(rdram, ctx, recomp::fn_addr{SineAddr}, (angle + 0x4000u) & 0xFFFFu);
    recomp::write_result(ctx, static_cast<int32_t>(static_cast<int16_t>(v)));
}

} // namespace consolelib
