// The scoped global: a value for one scope, the old one back on every way out.
#include "engine/platform/scoped_global.h"

#include <gtest/gtest.h>

namespace {

int g_number = 1;
const char* g_text = "old";

int set_and_leave(bool early) {
    cScopedGlobal number(g_number, 2);
    if (early) return g_number;
    g_number = 3; // changed again inside the scope: still put back
    return g_number;
}

} // namespace

TEST(ScopedGlobal, TheOldValueComesBackOnEveryWayOut) {
    EXPECT_EQ(set_and_leave(true), 2);
    EXPECT_EQ(g_number, 1);
    EXPECT_EQ(set_and_leave(false), 3);
    EXPECT_EQ(g_number, 1);
    {
        cScopedGlobal outer(g_text, "outer");
        {
            cScopedGlobal inner(g_text, nullptr);
            EXPECT_EQ(g_text, nullptr);
        }
        EXPECT_STREQ(g_text, "outer");
    }
    EXPECT_STREQ(g_text, "old");
}
