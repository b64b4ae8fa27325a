#include "platform/SteadyMath.h"

#include <cmath>
#include <limits>

namespace ls::steady {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kTwoOverPi = 0.63661977236758134;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// π/2 = kPio2a + kPio2b + kPio2c; the first two have 33 significant bits, so k times either is
// exact for every |k| < 2²⁰.
constexpr double kPio2a = 1.57079632673412561417e+00;
constexpr double kPio2b = 6.07710050630396597660e-11;
constexpr double kPio2c = 2.02226624879595063154e-21;
// Beyond this a float angle is first taken modulo 2π (exact), which keeps k below 2²⁰.
constexpr double kLargeAngle = 8.0e5;

// ln 2 = kLn2a + kLn2b, the first with trailing zeros, so k times it is exact for |k| < 2¹¹.
constexpr double kLn2a = 6.93147180369123816490e-01;
constexpr double kLn2b = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 0.70710678118654752440;

// Taylor polynomials on |r| ≤ π/4 (a little more where the quadrant's rounding lands on a
// boundary); the first term left out is below 10⁻¹⁶ of the result.
double sinPoly(double r) {
    const double z = r * r;
    const double p = -1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                     z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
    return r + r * z * p;
}
double cosPoly(double r) {
    const double z = r * r;
    const double p = -1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 +
                     z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0 +
                     z * (-1.0 / 6402373705728000.0))))))));
    return 1 + z * p;
}

// x = k·π/2 + r with |r| ≲ π/4; the quadrant k mod 4 in `q`.
double reduce(double x, int& q) {
    if (std::fabs(x) > kLargeAngle) x = std::fmod(x, kTwoPi);
    const double k = std::round(x * kTwoOverPi);
    q = int(static_cast<long long>(k) & 3);
    return ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
}

// atan of t ≥ 0 (infinity included).
double atanPositive(double t) {
    const bool inverted = t > 1;
    if (inverted) t = 1 / t;
    // tan(a/2) = tan a / (1 + √(1 + tan² a)), twice: t ≤ tan(π/16) < 0.2.
    t = t / (1 + std::sqrt(1 + t * t));
    t = t / (1 + std::sqrt(1 + t * t));
    const double z = t * t;
    // t·(1 − z/3 + z²/5 − … + z¹²/25)
    double s = 1.0 / 25;
    for (int n = 11; n >= 0; --n) s = (n % 2 ? -1.0 : 1.0) / double(2 * n + 1) + z * s;
    const double a = 4 * (t * s);
    return inverted ? kHalfPi - a : a;
}

double atan2Double(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    if (y == 0) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (x == 0) return std::copysign(kHalfPi, y);
    if (std::isinf(x)) {
        if (std::isinf(y)) return std::copysign(std::signbit(x) ? 3 * kPi / 4 : kPi / 4, y);
        return std::signbit(x) ? std::copysign(kPi, y) : std::copysign(0.0, y);
    }
    if (std::isinf(y)) return std::copysign(kHalfPi, y);
    double a = atanPositive(std::fabs(y / x));
    if (x < 0) a = kPi - a;
    return std::copysign(a, y);
}

double expDouble(double x) {
    if (std::isnan(x)) return x;
    if (x > 709.0) return kInf;
    if (x < -746.0) return 0;
    const double k = std::round(x * kInvLn2);
    const double r = (x - k * kLn2a) - k * kLn2b;  // |r| ≤ ln2/2
    // Σ rⁿ/n! to the 13th power, as 1 + r/1·(1 + r/2·(1 + … (1 + r/13)))
    double p = 1;
    for (int n = 13; n >= 1; --n) p = 1 + r * p / double(n);
    return std::ldexp(p, int(k));
}

// log of a finite x > 0.
double logDouble(double x) {
    int e = 0;
    double m = std::frexp(x, &e);  // 0.5 ≤ m < 1
    if (m < kSqrtHalf) {
        m *= 2;
        --e;
    }
    // log m = 2·atanh s with s = (m − 1)/(m + 1), |s| < 0.172.
    const double s = (m - 1) / (m + 1), z = s * s;
    double p = 1.0 / 23;
    for (int n = 10; n >= 0; --n) p = 1.0 / double(2 * n + 1) + z * p;
    return double(e) * kLn2a + (double(e) * kLn2b + 2 * s * p);
}

}  // namespace

float sin(float x) {
    if (x == 0) return x;
    if (!std::isfinite(x)) return float(kNaN);
    int q = 0;
    const double r = reduce(x, q);
    switch (q) {
    case 0: return float(sinPoly(r));
    case 1: return float(cosPoly(r));
    case 2: return float(-sinPoly(r));
    default: return float(-cosPoly(r));
    }
}

float cos(float x) {
    if (!std::isfinite(x)) return float(kNaN);
    int q = 0;
    const double r = reduce(x, q);
    switch (q) {
    case 0: return float(cosPoly(r));
    case 1: return float(-sinPoly(r));
    case 2: return float(-cosPoly(r));
    default: return float(sinPoly(r));
    }
}

float tan(float x) {
    if (x == 0) return x;
    if (!std::isfinite(x)) return float(kNaN);
    int q = 0;
    const double r = reduce(x, q);
    const double s = sinPoly(r), c = cosPoly(r);
    return float(q % 2 ? -c / s : s / c);
}

float atan2(float y, float x) { return float(atan2Double(y, x)); }

float asin(float x) {
    const double d = x;
    if (!(std::fabs(d) <= 1)) return float(kNaN);
    return float(atan2Double(d, std::sqrt((1 - d) * (1 + d))));
}

float acos(float x) {
    const double d = x;
    if (!(std::fabs(d) <= 1)) return float(kNaN);
    return float(atan2Double(std::sqrt((1 - d) * (1 + d)), d));
}

float exp(float x) { return float(expDouble(x)); }

float pow(float x, float y) {
    const double xd = x, yd = y;
    if (y == 0 || x == 1) return 1;
    if (std::isnan(xd) || std::isnan(yd)) return float(kNaN);
    if (std::isinf(yd)) {
        const double ax = std::fabs(xd);
        if (ax == 1) return 1;
        return (ax > 1) == (yd > 0) ? float(kInf) : 0.0f;
    }
    const bool whole = std::floor(yd) == yd;
    const bool odd = whole && std::fmod(yd, 2.0) != 0;
    if (x == 0) {
        if (yd > 0) return odd ? x : 0.0f;
        return odd ? float(std::copysign(kInf, xd)) : float(kInf);
    }
    if (std::isinf(xd)) {
        const double v = yd > 0 ? kInf : 0.0;
        return float(xd < 0 && odd ? -v : v);
    }
    if (xd < 0 && !whole) return float(kNaN);
    if (whole && std::fabs(yd) <= 64) {
        double base = xd, product = 1;
        for (unsigned n = unsigned(std::fabs(yd)); n; n >>= 1) {
            if (n & 1) product *= base;
            base *= base;
        }
        return float(yd < 0 ? 1 / product : product);
    }
    const double r = expDouble(yd * logDouble(std::fabs(xd)));
    return float(odd && xd < 0 ? -r : r);
}

}  // namespace ls::steady
