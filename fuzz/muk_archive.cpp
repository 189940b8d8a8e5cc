// A .muk archive from arbitrary bytes: its directory, lookups by name, entries opened through
// open_file's archive fallback and read to their end, and the enumeration by extension.
#include "engine/platform/bin_file.h"
#include "engine/platform/muk_archive.h"
#include "fuzz/fuzz_dir.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const std::string muk = fuzz_scratch_path("pack.muk");
    static const std::string folder = fuzz_scratch_path("pack");
    close_all_archives();
    if (!fuzz_write_file(muk, data, size)) return 0;
    cMukArchive* arc = new cMukArchive(muk.c_str());
    if (g_archives != arc) std::abort();

    std::vector<std::string> names;
    for (u32 i = 0; i < arc->entry_count() && i < 16; ++i) names.push_back(arc->entry(i).name);
    names.push_back("a.tex");
    names.push_back("TILES\\A.TEX");
    for (const std::string& n : names) {
        const MukEntry* e = arc->find_entry(n);
        if (e && e->name.size() != n.size()) std::abort();
        // Through the fallback: pack\<name> is missing on disk, so pack.muk answers.
        cBinFile f((folder + "\\" + n).c_str(), 0);
        if (!f.is_open()) continue;
        if (u64(f.range_start()) + f.range_size() > size) std::abort(); // never beyond the file
        char buf[256];
        u32 total = 0;
        while (u32 got = f.read(buf, 1, sizeof buf)) total += got;
        if (total > f.range_size()) std::abort();
    }
    MukEntry* e = nullptr;
    for (bool ok = arc->find_first("tex", &e); ok; ok = arc->find_next(&e))
        if (!e) std::abort();
    close_all_archives();
    return 0;
}
