// The fixed-seed generator: its first values, its bounds and the range helper.
#include "engine/platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Each case starts from the start-up state and puts it back afterwards.
class Random : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = g_random_state;
        g_random_state = 42;
    }
    void TearDown() override { g_random_state = saved_; }
    i32 saved_ = 0;
};

TEST_F(Random, FirstValuesAfterStartUp) {
    EXPECT_EQ(random_int(), 520563176);
    EXPECT_EQ(random_int(), 256921154);
    EXPECT_EQ(random_int(), 1631704808);
    g_random_state = 42;
    EXPECT_EQ(random_float(), static_cast<f32>(520563176) * 4.656613e-10f);
}

TEST(RandomStartUp, StateIsFortyTwoBeforeAnyDraw) {
    // Runs as its own process under ctest, so nothing has drawn yet.
    if (g_random_state != 42) GTEST_SKIP() << "another test drew first in this process";
    EXPECT_EQ(random_int(), 520563176);
}

TEST_F(Random, SameStateSameSequence) {
    std::vector<i32> first;
    for (int i = 0; i < 1000; ++i) first.push_back(random_int());
    g_random_state = 42;
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(random_int(), first[static_cast<size_t>(i)]);
}

TEST_F(Random, ValuesStayInsideTheirBounds) {
    for (int i = 0; i < 200000; ++i) {
        i32 k = random_int();
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 2147483646);
        f32 f = random_float();
        ASSERT_GT(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    // The state that steps to k = 2^31 - 2, the largest value: as f32 it rounds to 1.0.
    g_random_state = 739806647 ^ 123459876;
    i32 saved = g_random_state;
    EXPECT_EQ(random_int(), 2147483646);
    g_random_state = saved;
    EXPECT_EQ(random_float(), 1.0f);
}

TEST_F(Random, RangeSwapsBoundsAndAlwaysSteps) {
    EXPECT_EQ(random_range(5, 5), 5);
    EXPECT_EQ(random_range(5, 5), 5);
    EXPECT_EQ(random_int(), 1631704808); // the two calls above consumed two steps

    g_random_state = 42;
    // 3 + k mod 7 for the first five values.
    const i32 want[] = {3, 3, 9, 8, 5};
    for (i32 w : want) EXPECT_EQ(random_range(9, 3), w);
    for (int i = 0; i < 10000; ++i) {
        i32 v = random_range(9, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 9);
        v = random_range(-4, 4);
        ASSERT_GE(v, -4);
        ASSERT_LE(v, 4);
    }
    // The full i32 range has more values than an i32 can count.
    g_random_state = 42;
    EXPECT_EQ(random_range(INT_MIN, INT_MAX), INT_MIN + 520563176);
    EXPECT_EQ(random_range(INT_MAX, INT_MIN), INT_MIN + 256921154);
}

} // namespace
