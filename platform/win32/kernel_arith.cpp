/*
 * Scales an integer by a fraction, working on magnitudes and putting the sign back at the end.
 */
#include "platform/win32/kernel_arith.h"

#include <cstdint>
#include <limits>

INT MulDiv(INT number, INT numerator, INT denominator)
{
    if (denominator == 0)
        return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t d = denominator;
    bool negative = (product < 0) != (d < 0);
    // |product| < 2^62 and |d| <= 2^31, so the rounding arithmetic cannot overflow.
    uint64_t p = product < 0 ? static_cast<uint64_t>(-product) : static_cast<uint64_t>(product);
    uint64_t q = d < 0 ? static_cast<uint64_t>(-d) : static_cast<uint64_t>(d);
    // Adding half the divisor before dividing rounds to nearest: 7 × 1 / 2 gives (7 + 1) / 2 = 4,
    // and -7 gives -4.
    uint64_t r = (p + q / 2) / q;
    int64_t result = negative ? -static_cast<int64_t>(r) : static_cast<int64_t>(r);
    // A real quotient can also be -1, so callers cannot tell it from failure.
    if (result > std::numeric_limits<INT>::max() || result < std::numeric_limits<INT>::min())
        return -1;
    return static_cast<INT>(result);
}
