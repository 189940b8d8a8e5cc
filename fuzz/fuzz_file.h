// Helpers of the fuzz targets whose readers take a file: the input is written to a file of the
// process's scratch folder (fuzz_dir.h), and a recording display stands in for the device.
#pragma once

#include "engine/platform/types.h"
#include "fuzz/fuzz_dir.h"

#include <string>

// The input as the file "input<ext>" of the scratch folder; its path.
inline std::string fuzz_scratch_file(const char* ext, const u8* data, size_t size) {
    std::string path = fuzz_scratch_path((std::string("input") + ext).c_str());
    fuzz_write_file(path, data, size);
    return path;
}
