#include "engine/base/Decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {

double shortestDecimal(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    // The fewest significant digits that read back as the same float; each candidate is the
    // correctly rounded one of its length, so this is the closest shortest form. Nine digits
    // always round-trip a float.
    char buf[32];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    if (digits == 9) std::snprintf(buf, sizeof buf, "%.8e", static_cast<double>(value));
    // Written without an exponent where that is no longer (as the standard's shortest form
    // is), a whole number shows all its digits: 123456792, not 123456790.
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int scientificLength = digits + (digits > 1 ? 1 : 0) + 2 + exponentDigits;
    if (exponent >= digits - 1 && exponent + 1 <= scientificLength) return static_cast<double>(value);
    return std::strtod(buf, nullptr);
}

}  // namespace eng
