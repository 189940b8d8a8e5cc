// A scratch folder, made once per fuzz process, that inputs are written into as the files the
// readers open. The working directory stays as it is (libFuzzer reads corpus paths from it), so
// the files are named by absolute paths and archive lookups climb out of the base directory.
//
// The folder goes when the process ends normally (a fuzzing run whose time is up, or a run over
// single files). A crash, a timeout or a memory limit ends the process without that, so each
// new process first removes the folders left by processes of ours that no longer run.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline constexpr const char FUZZ_DIR_PREFIX[] = "qv_fuzz_files_";

// Removes /tmp/qv_fuzz_files_<pid>_* of every pid that has ended.
inline void fuzz_remove_stale_dirs() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/tmp", ec)) {
        std::string name = e.path().filename().string();
        if (!name.starts_with(FUZZ_DIR_PREFIX)) continue;
        const char* digits = name.c_str() + sizeof FUZZ_DIR_PREFIX - 1;
        char* end = nullptr;
        long pid = std::strtol(digits, &end, 10);
        if (end == digits || *end != '_' || pid <= 0) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove_all(e.path(), ignored);
    }
}

inline std::string fuzz_scratch_path(const char* name) {
    static const std::string dir = [] {
        fuzz_remove_stale_dirs();
        std::string tmpl = "/tmp/" + std::string(FUZZ_DIR_PREFIX) + std::to_string(getpid()) + "_XXXXXX";
        if (!mkdtemp(tmpl.data())) std::abort();
        static std::string made = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return tmpl;
    }();
    return dir + "/" + name;
}

inline bool fuzz_write_file(const std::string& path, const unsigned char* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
