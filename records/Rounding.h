#pragma once
// The module's editors show derived figures rounded the way its own firmware tools do:
// to the nearest integer with halves to even, and to a number of significant digits
// before a fixed number of decimals is printed.
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvanta::records {

// Nearest integer, halves to the even neighbour (62.5 -> 62, 63.5 -> 64). Independent
// of the floating-point rounding mode in force.
inline double roundHalfEven(double x) {
    const double down = std::floor(x);
    const double rest = x - down;
    if (rest > 0.5) return down + 1;
    if (rest < 0.5) return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// x rounded to `digits` significant decimal digits (1.23456789, 6 -> 1.23457).
inline double roundSignificant(double x, int digits) {
    if (x == 0 || !std::isfinite(x)) return x;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
    return std::strtod(buf, nullptr);
}

}  // namespace orvanta::records
