// The simulation's own sin, cos, tan, asin, acos, atan2, exp and pow: the same bits on every
// machine that rounds + − × ÷ and sqrt as IEEE 754 says, whatever its C library.
//
// The C library's functions are not required to be correctly rounded, and glibc, musl (the web
// build) and bionic (Android) differ in the last bit here and there; a recording carried from
// one to another would drift where they do. These take a float, work in double with nothing but
// + − × ÷, sqrt, floor-like roundings, frexp/ldexp and fmod (all exact or correctly rounded by
// the standard) and round the result to float once:
// - sin, cos, tan: the argument is reduced by π/2 in three parts (the first with trailing zeros,
//   so k·part is exact for the quadrants a float angle can reach after an exact fmod by 2π), then
//   Taylor polynomials on |r| ≤ π/4 to 17th order;
// - atan2 (and asin, acos through it): atan(t) on 0..1 after halving the angle twice with
//   t / (1 + √(1 + t²)), then its series to the 25th power;
// - exp: x = k·ln2 + r in two parts, a series on |r| ≤ ln2/2, then 2ᵏ by ldexp;
// - pow: whole exponents up to 64 by repeated squaring, the rest as exp(y·log x) in double, with
//   log from frexp and the series of atanh.
// Each is within an ulp of the true value and almost always the correctly rounded float; the
// C library's special cases (NaN, infinities, signed zeros) are kept.
//
// Drawing (meshes, particles, interface shapes) may keep <cmath>: it never feeds back into a run.
#pragma once

namespace ls::steady {

float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);
float acos(float x);
float atan2(float y, float x);
float exp(float x);
float pow(float x, float y);

}  // namespace ls::steady
