// The platform's calls upward with an empty services record give the defaults their members'
// comments state.
#include "engine/platform/platform_services.h"
#include "support/services_guard.h"

#include <gtest/gtest.h>

TEST(PlatformServiceCalls, EmptyMembersGiveTheirStatedDefaults) {
    cServicesGuard guard(g_platform_services);
    g_platform_services = {};
    EXPECT_TRUE(platform_resume_display());
    platform_delete_display();
    platform_mouse_moved(1, 2);
    platform_delete_tooltip(nullptr);
    platform_delete_cursor_anim(nullptr);

    g_platform_services.resume_display = [] { return false; };
    EXPECT_FALSE(platform_resume_display());
}
