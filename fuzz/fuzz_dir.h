// A scratch folder, made once per fuzz process, that inputs are written into as the files the
// readers open. The working directory stays as it is (libFuzzer reads corpus paths from it), so
// the files are named by absolute paths and archive lookups climb out of the base directory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string fuzz_scratch_path(const char* name) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/qv_fuzz_files_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        // Gone again when the fuzzer ends normally (its time is up).
        static std::string made = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return std::string(tmpl);
    }();
    return dir + "/" + name;
}

inline bool fuzz_write_file(const std::string& path, const unsigned char* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
