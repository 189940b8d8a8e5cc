// Park-Miller minimal standard generator with the state kept XOR-masked.
#include "engine/platform/random.h"

namespace {
constexpr i32 MASK = 123459876;
constexpr i32 A = 16807;
constexpr i32 M = 2147483647;
constexpr i32 Q = 127773;            // M / A
constexpr i32 R = 2836;              // M % A
constexpr f32 SCALE = 4.656613e-10f; // 1 / M as f32

i32 step() {
    i32 k = g_random_state ^ MASK;
    i32 h = k / Q;
    k = A * (k - h * Q) - R * h; // A k mod M without overflow
    if (k < 0) k += M;
    g_random_state = k ^ MASK;
    return k;
}
} // namespace

i32 g_random_state = 42;

f32 random_float() {
    return static_cast<f32>(step()) * SCALE;
}

i32 random_int() {
    return step();
}

i32 random_range(i32 lo, i32 hi) {
    if (lo > hi) {
        i32 t = lo;
        lo = hi;
        hi = t;
    }
    // In 64 bits: hi - lo + 1 overflows i32 for wide ranges.
    i64 span = static_cast<i64>(hi) - lo + 1;
    return static_cast<i32>(lo + step() % span);
}
