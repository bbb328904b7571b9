// The shortest decimal form of a float: what volumes and stored settings are traced as. It must
// be the form the standard's shortest formatting gives, on hosts whose library lacks it too.
#include "engine/base/Decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

double viaToChars(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

TEST(ShortestDecimal, ReadsAsWritten) {
    const struct {
        float in;
        double out;
    } cases[] = {{0.3f, 0.3},
                 {0.8f, 0.8},
                 {1.0f, 1.0},
                 {0.0f, 0.0},
                 {0.01f, 0.01},
                 {-2.5f, -2.5},
                 {1.0f / 3.0f, 0.33333334},
                 {16777216.0f, 16777216.0},
                 {1e-7f, 1e-7}};
    for (const auto& c : cases) EXPECT_EQ(eng::shortestDecimal(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(eng::shortestDecimal(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(eng::shortestDecimal(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
}

TEST(ShortestDecimal, AgreesWithTheStandardShortestFormAndRoundTrips) {
    std::mt19937 rng(11);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const uint32_t bits = rng();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        const double d = eng::shortestDecimal(v);
        ASSERT_EQ(d, viaToChars(v)) << v;
        ASSERT_EQ(static_cast<float>(d), v);
        ++checked;
    }
    EXPECT_GT(checked, 190000);
}

}  // namespace
