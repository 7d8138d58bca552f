#include "base/same_math.h"

#include <cmath>
#include <cstdint>

namespace {
// pi/2 in two parts: the first has 33 significant bits, so k * HalfPiHigh is
// exact for |k| < 2^20 and the reduction loses nothing there.
constexpr double HalfPiHigh = 1.57079632673412561417e+00;
constexpr double HalfPiLow = 6.07710050650619224932e-11;
constexpr double TwoOverPi = 6.36619772367581382433e-01;
constexpr double TwoPi = 6.28318530717958647693;
// Beyond this the reduction above would lose precision; such arguments are
// first brought into [-2pi, 2pi] by fmod, which is exact (so still the same
// bits everywhere, if less true to the real sine).
constexpr double ReduceLimit = 1.0e6;

// Taylor series on [-pi/4, pi/4], to r^17 and r^18: the first term left out
// is below 1e-19 there.
double SinKernel(double r)
{
    const double z = r * r;
    double p = 1.0 / 355687428096000.0; // 1/17!
    p = p * z - 1.0 / 1307674368000.0;  // 1/15!
    p = p * z + 1.0 / 6227020800.0;     // 1/13!
    p = p * z - 1.0 / 39916800.0;       // 1/11!
    p = p * z + 1.0 / 362880.0;         // 1/9!
    p = p * z - 1.0 / 5040.0;           // 1/7!
    p = p * z + 1.0 / 120.0;            // 1/5!
    p = p * z - 1.0 / 6.0;              // 1/3!
    return r + r * z * p;
}

double CosKernel(double r)
{
    const double z = r * r;
    double p = -1.0 / 6402373705728000.0; // 1/18!
    p = p * z + 1.0 / 20922789888000.0;   // 1/16!
    p = p * z - 1.0 / 87178291200.0;      // 1/14!
    p = p * z + 1.0 / 479001600.0;        // 1/12!
    p = p * z - 1.0 / 3628800.0;          // 1/10!
    p = p * z + 1.0 / 40320.0;            // 1/8!
    p = p * z - 1.0 / 720.0;              // 1/6!
    p = p * z + 1.0 / 24.0;               // 1/4!
    return (1.0 - 0.5 * z) + z * z * p;
}

// x = k * pi/2 + r with |r| <= pi/4 (about); returns r and k mod 4.
double Reduce(double x, int* quadrant)
{
    if (std::fabs(x) > ReduceLimit) x = std::fmod(x, TwoPi);
    const double k = std::floor(x * TwoOverPi + 0.5);
    *quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
    return (x - k * HalfPiHigh) - k * HalfPiLow;
}

// sin(k * pi/2 + r) by quadrant; cos is the same a quadrant on.
double SineByQuadrant(double r, int quadrant)
{
    switch (quadrant & 3) {
    case 0: return SinKernel(r);
    case 1: return CosKernel(r);
    case 2: return -SinKernel(r);
    default: return -CosKernel(r);
    }
}
}

double SameSin(double x)
{
    if (!std::isfinite(x)) return std::nan("");
    int quadrant = 0;
    const double r = Reduce(x, &quadrant);
    return SineByQuadrant(r, quadrant);
}

double SameCos(double x)
{
    if (!std::isfinite(x)) return std::nan("");
    int quadrant = 0;
    const double r = Reduce(x, &quadrant);
    return SineByQuadrant(r, quadrant + 1);
}
