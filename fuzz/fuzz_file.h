// Helpers of the fuzz targets whose readers take a file: the input is written to a scratch
// file of this process, and a recording display stands in for the device.
#pragma once

#include "engine/platform/types.h"

#include <cstdio>
#include <string>
#include <unistd.h>

inline std::string fuzz_scratch_file(const char* ext, const u8* data, size_t size) {
    std::string path = "/tmp/qv_fuzz_" + std::to_string(getpid()) + ext;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
