// Profile files from arbitrary bytes: reads must not fail in any way, and a value written
// must read back while the write keeps the rest of the file readable.
#include "engine/platform/host/profile.h"
#include "fuzz/fuzz_dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const std::string path = fuzz_scratch_path("p.ini");
    if (!fuzz_write_file(path, data, size)) return 0;

    static const char* const sections[] = {"Options", "VidOptions", "Sound", "", "a"};
    static const char* const keys[] = {"Sound", "Name", "Width", "Grid On/Off", "a"};
    char buf[64];
    for (const char* s : sections) {
        for (const char* k : keys) {
            u32 n = profile_get_string(s, k, "def", buf, sizeof buf, path.c_str());
            if (n >= sizeof buf || std::strlen(buf) != n) std::abort();
            (void)profile_get_int(s, k, 5, path.c_str());
        }
    }

    // The first byte picks a section and a key to write; the value must then read back.
    unsigned pick = size ? data[0] : 0;
    const char* s = sections[pick % 5];
    const char* k = keys[(pick / 5) % 5];
    if (profile_write_string(s, k, "written value", path.c_str())) {
        profile_get_string(s, k, "", buf, sizeof buf, path.c_str());
        if (std::strcmp(buf, "written value") != 0) std::abort();
        // Removing the key or the section may uncover a duplicate further on; only the
        // calls' safety is checked here.
        (void)profile_write_string(s, k, nullptr, path.c_str());
        if (pick & 1) (void)profile_write_string(s, nullptr, nullptr, path.c_str());
    }
    return 0;
}
