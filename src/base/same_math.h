#pragma once
// Sine and cosine that give the same bits on every platform. C libraries
// differ in the last bit of sin and cos (glibc and the Windows runtime
// disagree on about one argument in a hundred), and a vertex that moves by one
// bit moves the edge of a triangle across a pixel centre now and then: the show
// drawn from the same state would differ between Linux and Windows. These use
// only additions, multiplications and exact roundings, so they round alike
// wherever IEEE double arithmetic is done in SSE registers (x86-64, and the
// builds keep -ffp-contract=off). Accurate to about one unit in the last place.

// Angles in radians. Non-finite input gives NaN.
double SameSin(double x);
double SameCos(double x);

// The single-precision forms round the double result once.
inline float SameSin(float x)
{
    return static_cast<float>(SameSin(static_cast<double>(x)));
}
inline float SameCos(float x)
{
    return static_cast<float>(SameCos(static_cast<double>(x)));
}
