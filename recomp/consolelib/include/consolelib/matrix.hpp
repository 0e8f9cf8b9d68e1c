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

// Matrices for the match camera's geometry, every element rounded to the nearest 16.16 step.
// a0 = fixed matrix out, a1..a3 = eye, stack = target and up (six floats): the view matrix
// looking from the eye at the target, rows orthonormal, the eye at the origin.
void build_lookat_matrix(uint8_t* rdram, recomp_context* ctx);
// a0 times a1 into a2 (row vectors: a0 applies first); a2 may be either input.
void multiply_fixed_matrices(uint8_t* rdram, recomp_context* ctx);
// a0 = matrix, a1..a3 = point, stack = addresses of the three results: the point as a row vector
// with w = 1 through the matrix, without a division by w.
void transform_point_by_fixed_matrix(uint8_t* rdram, recomp_context* ctx);
// a0 = matrix, a1 = angle in degrees, a2, a3 and a stack float = the axis (any length): the
// rotation by the angle about the axis, counter-clockwise looking down the axis.
void build_rotation_matrix(uint8_t* rdram, recomp_context* ctx);

} // namespace consolelib
