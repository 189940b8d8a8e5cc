// soundgen OUT_DIR RECIPE.snd...: writes OUT_DIR/<recipe name>.wav for each recipe.
#include "tools/formats/byte_writer.h"
#include "tools/formats/wav_writer.h"
#include "tools/soundgen/synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

// Handles the recipes one by one; a failed one is reported and skipped so that the rest still
// render. The exit code is 2 for bad usage, 1 when at least one recipe failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundgen OUT_DIR RECIPE.snd...\n");
        return 2;
    }
    std::filesystem::path out_dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out_dir, ec);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path src = argv[i];
        std::ifstream in(src, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Recipe recipe;
        recipe.name = src.stem().string();
        std::string error;
        std::vector<i16> samples;
        // Each step needs the result of the one before. A source that cannot be opened leaves
        // error empty, hence the fallback message; an empty file opens but fails in the parser for
        // want of a layer.
        if (!in || !parse_recipe(text.str(), &recipe, &error) || !render_recipe(recipe, &samples, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.empty() ? "cannot be read" : error.c_str());
            ++failures;
            continue;
        }
        cByteWriter w;
        write_wav(w, samples.data(), samples.size(), 2, SOUND_RATE);
        std::filesystem::path dest = out_dir / (recipe.name + ".wav");
        if (!w.save(dest.string(), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
