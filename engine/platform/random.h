// The program's one pseudo-random generator: Park-Miller minimal standard (16807 mod 2^31 - 1)
// by Schrage's method, with a fixed seed, so every run draws the same sequence.
#pragma once

#include "engine/platform/types.h"

// The generator's state, stored XOR 123459876; 42 at start-up. Nothing in the game reseeds it;
// tests may save and restore it.
extern i32 g_random_state;

// The next value k / (2^31 - 1) as f32: strictly between 0 and 1 before rounding, and k =
// 2^31 - 2 rounds to exactly 1.0f.
f32 random_float();
// The next value itself, 1 to 2147483646.
i32 random_int();
// lo + random_int() mod (hi - lo + 1), lo and hi exchanged when lo > hi: a value in [lo, hi].
// One step of the generator per call, also when lo == hi.
i32 random_range(i32 lo, i32 hi);
