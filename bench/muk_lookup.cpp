// Looking files up in a .muk archive of 1,000 entries: the directory's binary search alone, and
// a whole open through open_file's fallback (disk miss, archive found open, entry opened).
#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/muk_archive.h"
#include "tools/formats/muk_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int ENTRIES = 1000;

// The archive tex/tiles.muk standing in for tex\tiles, in a fresh folder made the base.
struct Fixture {
    std::vector<std::string> names; // asked for in upper case: the lookups fold case
    std::filesystem::path dir;
    Fixture() {
        char tmpl[] = "/tmp/qv_bench_muk_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        std::filesystem::create_directories(dir / "tex");
        cMukWriter w;
        char name[32];
        for (int i = 0; i < ENTRIES; ++i) {
            std::snprintf(name, sizeof name, "tile_%04d.tex", (i * 7919) % ENTRIES);
            w.add(name, name);
            std::snprintf(name, sizeof name, "TILE_%04d.TEX", (i * 7919) % ENTRIES);
            names.push_back(name);
        }
        w.save((dir / "tex" / "tiles.muk").string());
        // As in a data folder built long before the game runs: folder listings are trusted.
        for (auto p : {dir, dir / "tex"})
            std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() -
                                                    std::chrono::seconds(60));
        std::filesystem::current_path(dir);
        init_base_dirs(nullptr);
    }
    ~Fixture() {
        close_all_archives();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_MukFindEntry(benchmark::State& state) {
    Fixture& fx = fixture();
    cMukArchive* arc = find_archive("tex\\tiles.muk");
    if (!arc) arc = new cMukArchive("tex\\tiles.muk");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(arc->find_entry(fx.names[i]));
        i = (i + 1) % fx.names.size();
    }
}
BENCHMARK(BM_MukFindEntry);

void BM_OpenFileFromMuk(benchmark::State& state) {
    Fixture& fx = fixture();
    std::vector<std::string> paths;
    for (const std::string& n : fx.names) paths.push_back("tex\\tiles\\" + n);
    size_t i = 0;
    for (auto _ : state) {
        cBinFile f(paths[i].c_str(), 0);
        if (!f.is_open()) state.SkipWithError("entry not found");
        i = (i + 1) % paths.size();
    }
}
BENCHMARK(BM_OpenFileFromMuk);

} // namespace
