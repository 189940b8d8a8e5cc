// The X display an end-to-end program drives. ctest hands each program a display of its own
// (the "display" resource of scripts/test's resource file) so several run side by side; without
// one, programs sharing a display wait for each other, since they move its one pointer and read
// its whole screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

class cDisplayClaim : public testing::Environment {
  public:
    void SetUp() override {
        // ctest's allocation reads "id:91,slots:1"; the id is the display number.
        if (const char* group = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAY")) {
            if (std::strncmp(group, "id:", 3) == 0) {
                std::string id(group + 3, std::strcspn(group + 3, ","));
                setenv("DISPLAY", (":" + id).c_str(), 1);
            }
        }
        const char* display = std::getenv("DISPLAY");
        std::string name = "/tmp/quorvane-e2e-display";
        for (const char* c = display ? display : ""; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        // Held until the program ends; the kernel lets go of it even after a crash.
        m_fd = open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) std::perror("flock");
    }

  private:
    int m_fd = -1;
};

const testing::Environment* const g_display_claim = testing::AddGlobalTestEnvironment(new cDisplayClaim);

} // namespace
