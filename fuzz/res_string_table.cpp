// A .res archive from arbitrary bytes: the signature and directory walk, and the entry named
// by the first directory record (when there is one) read as a string table and searched.
#include "engine/platform/bin_file.h"
#include "engine/platform/res_archive.h"
#include "engine/platform/string_table.h"
#include "fuzz/fuzz_dir.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const std::string res = fuzz_scratch_path("f.res");
    if (!fuzz_write_file(res, data, size)) return 0;
    std::string first = "Messages";
    if (size >= RES_HEADER_SIZE + RES_NAME_SIZE)
        first.assign(reinterpret_cast<const char*>(data) + RES_HEADER_SIZE,
                     strnlen(reinterpret_cast<const char*>(data) + RES_HEADER_SIZE, RES_NAME_SIZE));
    for (const char* name : {first.c_str(), "Messages", "WindowMess"}) {
        std::unique_ptr<cBinFile> f(res_open_entry(res.c_str(), name, nullptr));
        (void)f;
        cStringTable t(res.c_str(), name);
        for (i32 i = 0; i < t.count(); ++i) {
            const char* text = t.get(t.entry(i).id);
            if (!text) std::abort();
        }
        for (i32 id : {0, -1, 1, 31001, 2147483647, -2147483647 - 1})
            if (!t.get(id)) std::abort();
    }
    return 0;
}
