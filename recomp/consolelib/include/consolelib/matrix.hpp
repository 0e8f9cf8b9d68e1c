#pragma once
// The console library's fixed-point matrix routines the 3D engine calls, as translated routines.
// Fixed-point matrices: 16 elements in 16.16, the 16 integer halves (bytes 0-31) and then the 16
// fraction halves (bytes 32-63), row-major for row vectors.
#include <cstdint>

#include "librecomp/context.hpp"

namespace consolelib {

// a0 = 16 floats to fill, a1 = fixed-point matrix.
void fixed_matrix_to_float(uint8_t* rdram, recomp_context* ctx);

// a0 = fixed matrix out, a1 = u16 normalisation out, a2 = vertical field of view in degrees,
// a3 = aspect, sp+16 = near, sp+20 = far, sp+24 = scale (floats as bits): the perspective
// (f / aspect, f, (n + f) / (n - f) with -1 beside it, 2nf / (n - f)) times the scale, f the
// cotangent of half the field of view; the normalisation 131072 / (near + far), at least 1.
void perspective(uint8_t* rdram, recomp_context* ctx);

// a0 = fixed matrix out, a1 = 32-byte look-at record, a2.. = eye, looked-at point and up (nine
// floats): the view matrix looking from the eye at the point, and in the record the view's right
// and up directions as signed bytes (times 128, at most 127) at bytes 8-10 of each 16-byte half.
void reflection_lookat(uint8_t* rdram, recomp_context* ctx);

} // namespace consolelib
