#include "engine/base/Random.h"

namespace eng::random {
namespace {

struct State {
    uint64_t xoshiro[4];
    uint64_t lcg;  // 48 bits
};

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

State make(uint64_t s) {
    State st;
    uint64_t x = s;
    for (auto& w : st.xoshiro) w = splitmix(x);
    // srand48 convention: the seed's low 32 bits in the high bits, 0x330E below.
    st.lcg = ((s & 0xFFFFFFFFull) << 16) | 0x330Eull;
    return st;
}

State& state() {
    static State s = make(0);
    return s;
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t next64() {
    auto& s = state().xoshiro;
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

uint64_t nextLcg() {
    uint64_t& x = state().lcg;
    x = (0x5DEECE66Dull * x + 0xBull) & ((1ull << 48) - 1);
    return x;
}

}  // namespace

void seed(uint64_t s) { state() = make(s); }

uint32_t arc4random() { return static_cast<uint32_t>(next64() >> 32); }

uint32_t arc4random_uniform(uint32_t upperBound) {
    if (upperBound < 2) return 0;
    // This is 2^32 mod upperBound, the count of low draws to reject so that the rest divide
    // evenly. For 10 it is 6: draws 0 to 5 are retried, leaving 4294967290 values, a multiple of
    // 10.
    uint32_t min = static_cast<uint32_t>(-upperBound) % upperBound;
    for (;;) {
        uint32_t r = arc4random();
        if (r >= min) return r % upperBound;
    }
}

long lrand48() { return static_cast<long>(nextLcg() >> 17); }
double drand48() { return static_cast<double>(nextLcg()) / static_cast<double>(1ull << 48); }
// The divisor rounds to 2^32 as a float, and so do the highest draws, which is how exactly 1 can
// come out.
float random01() { return static_cast<float>(arc4random()) / 4294967295.0f; }
float randomMinus1To1() { return random01() * 2.0f - 1.0f; }

}  // namespace eng::random
