// The one seedable random source. Game code draws from it instead of the C library, so a
// headless run under --seed N is repeatable. Two draws mirror the system calls the game uses:
// a 32-bit draw (like arc4random) and a 48-bit linear congruential generator (like lrand48).
#pragma once
#include <cstdint>

namespace eng::random {

void seed(uint64_t seed);
uint32_t arc4random();                             // uniform over 0 .. 2^32-1
uint32_t arc4random_uniform(uint32_t upperBound);  // 0 .. upperBound-1, no modulo bias
long lrand48();                                    // 0 .. 2^31-1, the classic 48-bit LCG (a = 0x5DEECE66D, c = 11)
double drand48();                                  // [0, 1) from the same LCG
float random01();                                  // [0, 1], for particles and other effects
float randomMinus1To1();                           // [-1, 1]

}  // namespace eng::random
