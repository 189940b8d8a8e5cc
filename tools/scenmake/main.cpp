// scenmake SOURCE OUT: makes a scenario file from its source text (scenario_source.h): a new game
// with the source's mall, cash and date, written with its texts and goals. Run from the data
// folder, whose tables it reads; exits 1 with the reason when the source or the write fails.
#include "engine/platform/files.h"
#include "engine/render/texture.h"
#include "sim/game_loop.h"
#include "sim/sim_setup.h"
#include "world/catalogues.h"
#include "world/scenario.h"
#include "world/texture_cache.h"

#include "scenario_source.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// A texture that is only its name: there is no display here, but the game state written names
// the texture of every tile, found through the cache by the texture.
class cNamedTexture : public cTexture {
  public:
    bool upload(const TexEntry*) override { return true; }
    u32 get_width() override { return 64; }
    u32 get_height() override { return 64; }
};

// Every tile texture of the data folder's tiles folder in the cache, as the game loads them.
void name_tile_textures() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("tiles", ec)) {
        const std::string file = e.path().filename().string();
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".tex") != 0) continue;
        auto* node = new TextureCacheNode;
        node->name = "tiles/" + file;
        node->texture = new cNamedTexture;
        node->next = g_tile_texture_cache;
        g_tile_texture_cache = node;
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: scenmake SOURCE OUT.scn\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ScenarioSource source;
    std::string error;
    if (!in || !parse_scenario_source(text.str(), &source, &error)) {
        std::fprintf(stderr, "scenmake: %s: %s\n", argv[1], in ? error.c_str() : "cannot read it");
        return 1;
    }
    init_base_dirs(nullptr);
    install_game_services();
    const char* missing = load_catalogues();
    if (!missing) missing = load_sim_tables();
    if (missing) {
        std::fprintf(stderr, "scenmake: failed to open %s\n", missing);
        return 1;
    }
    name_tile_textures();
    cScenario scenario;
    int status = 0;
    if (!build_scenario_game(source, &scenario, &error) || !scenario.save_to(argv[2], &error)) {
        std::fprintf(stderr, "scenmake: %s: %s\n", argv[1], error.c_str());
        status = 1;
    }
    finish_game();
    free_texture_cache();
    free_sim_tables();
    free_catalogues();
    return status;
}
