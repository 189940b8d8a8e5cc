// Start-up: the sixteen loading steps on a hidden GL display (tables, string tables, the
// people's looks, the tile textures, the marker), beside the floor of any start-up: reading once
// every file of the data folders those steps open. Both run from the built data folder.
#include "bench/bench_display.h"
#include "engine/platform/files.h"
#include "engine/platform/muk_archive.h"
#include "gui/font.h"
#include "gui/loading_screen.h"
#include "gui/window.h"
#include "screens/start_up.h"
#include "support/fake_app.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The working folder is the data folder for the run's length; the options.ini that the shutdown
// writes there is put back as it was.
struct InDataFolder {
    fs::path old = fs::current_path();
    bool had_options = false;
    std::string options;
    InDataFolder() {
        fs::current_path(QV_BENCH_DATA_DIR);
        init_base_dirs(nullptr);
        std::ifstream in("options.ini", std::ios::binary);
        had_options = in.good();
        options.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~InDataFolder() {
        if (had_options)
            std::ofstream("options.ini", std::ios::binary) << options;
        else
            fs::remove("options.ini");
        fs::current_path(old);
        init_base_dirs(nullptr);
    }
};

void BM_StartupLoadingSteps(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    InDataFolder here;
    auto app = std::make_unique<cFakeApplication>("/dev/null");
    g_app = app.get();
    BenchDisplay bench;
    if (!bench.open()) {
        state.SkipWithError("no GL display");
        g_app = nullptr;
        return;
    }
    g_display = bench.display.get();
    for (auto _ : state) {
        state.PauseTiming();
        cWindow* root = create_root_window();
        Rect full{0, 0, 800, 600};
        root->set_rect(&full);
        load_gui_font();
        loading_screen_open(root, "Initializing...", LOADING_STEPS, 0, 1, 1);
        state.ResumeTiming();
        run_loading_steps();
        close_all_archives();
        state.PauseTiming();
        game_shutdown(); // also writes options.ini into the data folder, as the game does there
        destroy_root_window();
        state.ResumeTiming();
    }
    g_display = nullptr;
    bench.close();
    g_app = nullptr;
}

// Every file of the folders the loading steps read from, and the string tables.
std::vector<fs::path> startup_files() {
    std::vector<fs::path> out{fs::path(QV_BENCH_DATA_DIR) / "strings.res"};
    for (const char* dir :
         {"Excel", "people", "tiles", "tex", "mapobjects", "commods", "lifts", "atriums", "entrances",
          "meshes", "models", "scenery", "specials", "specevents", "storefronts"}) {
        const fs::path p = fs::path(QV_BENCH_DATA_DIR) / dir;
        if (!fs::is_directory(p)) continue;
        for (const auto& e : fs::recursive_directory_iterator(p))
            if (e.is_regular_file()) out.push_back(e.path());
    }
    return out;
}

void BM_StartupReadDataFiles(benchmark::State& state) {
    const std::vector<fs::path> files = startup_files();
    std::vector<char> buffer;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            in.seekg(0, std::ios::end);
            const auto size = static_cast<size_t>(in.tellg());
            in.seekg(0);
            buffer.resize(size);
            in.read(buffer.data(), static_cast<std::streamsize>(size));
            bytes += size;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

} // namespace

BENCHMARK(BM_StartupLoadingSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupReadDataFiles)->Unit(benchmark::kMillisecond);
