// Texture lists: parsing, rendering each line's image and writing the .tex files.
#include "tools/texc/texture_list.h"

#include "engine/render/texture.h"
#include "tools/formats/tex_writer.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

// Compiles a text list into texture files in three stages: every line is parsed, then each line's
// image is made, converted and given its mip chain, and last the collected files are written. A
// bad line or image therefore stops the work before anything reaches the disk, while a failed save
// can leave earlier files behind. The parser checks words and ranges, so the later stages can rely
// on a known format, a size of 1 to 4096 and a source that is not empty.
bool parse_texture_list(const std::string& path, std::vector<TextureLine>* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    fs::path dir = fs::path(path).parent_path();
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Blank and comment lines count too, so the number in a message matches the line an editor
        // shows.
        ++number;
        // A line whose first non-blank is '#' is a comment ('#' elsewhere starts a colour).
        size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#') continue;
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        // Answers false so that a check can report and return in one statement. Lines parsed
        // before the bad one stay in out.
        auto fail = [&](const std::string& why) {
            if (error) *error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (w.size() < 5) return fail("want: output format WxH mips|nomips source");
        TextureLine t;
        t.line = number;
        t.output = w[0];
        if (w[1] == "rgba")
            t.format = TEX_FORMAT_RGBA;
        else if (w[1] == "rgb")
            t.format = TEX_FORMAT_RGB;
        else if (w[1] == "grey")
            t.format = TEX_FORMAT_CHANNEL;
        else
            return fail("format is rgba, rgb or grey");
        unsigned width = 0, height = 0;
        char x = 0;
        std::istringstream size(w[2]);
        // Reads number, letter, number: "64x32" gives 64, 'x', 32. The limit also bounds the image
        // buffer, at most 4096 * 4096 * 4 bytes.
        if (!(size >> width >> x >> height) || x != 'x' || width == 0 || height == 0 || width > 4096 ||
            height > 4096)
            return fail("size is WxH, 1 to 4096 each");
        t.width = width;
        t.height = height;
        if (w[3] != "mips" && w[3] != "nomips") return fail("chain is mips or nomips");
        t.mips = w[3] == "mips";
        if (w[4] == "gen") {
            if (w.size() < 6) return fail("gen wants a generator");
            // The word "gen" stays at the front, because compile_texture_list tells the two kinds
            // of source apart by it.
            t.source.assign(w.begin() + 4, w.end());
        } else {
            // Words are split at blanks, so a file name containing a space ends up here as too
            // many words.
            if (w.size() != 5) return fail("one source file");
            // Resolved against the list's folder and not the working directory; an absolute path
            // replaces the folder.
            t.source.push_back((dir / w[4]).string());
        }
        out->push_back(std::move(t));
    }
    return true;
}

// The result is tightly packed, without row padding. Any format other than RGBA and RGB is treated
// as grey.
std::vector<u8> convert_image(const Image& image, u32 format) {
    size_t n = size_t(image.width) * image.height;
    std::vector<u8> out;
    if (format == TEX_FORMAT_RGBA) return image.rgba;
    for (size_t i = 0; i < n; ++i) {
        const u8* p = &image.rgba[i * 4];
        if (format == TEX_FORMAT_RGB) {
            // Alpha is a cut-off here, not a blend: white with alpha 127 becomes (0, 0, 0), with
            // alpha 128 it stays full white. Testing alpha first keeps the transparent key apart
            // from real black.
            if (p[3] < 128) {
                out.insert(out.end(), {0, 0, 0});
            } else if ((p[0] | p[1] | p[2]) == 0) {
                out.insert(out.end(), {1, 1, 1});
            } else {
                out.insert(out.end(), {p[0], p[1], p[2]});
            }
        } else {
            // The weights add up to 1000, and the 500 rounds. Pure red gives (76245 + 500) / 1000
            // = 76; at alpha 128 the next line scales it to (76 * 128 + 127) / 255 = 38.
            u32 lum = (299u * p[0] + 587u * p[1] + 114u * p[2] + 500u) / 1000u;
            out.push_back(u8((lum * p[3] + 127u) / 255u));
        }
    }
    return out;
}

bool compile_texture_list(const std::string& path, const std::string& out_dir, std::string* error) {
    std::vector<TextureLine> lines;
    if (!parse_texture_list(path, &lines, error)) return false;
    // Keyed by output name, so lines naming one file may stand apart in the list and still share a
    // writer. The files are written in name order.
    std::map<std::string, cTexWriter> files;
    for (const TextureLine& t : lines) {
        Image image;
        std::string why;
        bool ok = t.source[0] == "gen"
                      ? generate_image(std::vector<std::string>(t.source.begin() + 1, t.source.end()),
                                       t.width, t.height, &image, &why)
                      : render_svg(t.source[0], t.width, t.height, &image, &why);
        if (!ok) {
            if (error) *error = path + ":" + std::to_string(t.line) + ": " + why;
            return false;
        }
        std::vector<u8> level0 = convert_image(image, t.format);
        u32 levels = t.mips ? tex_full_levels(t.width, t.height) : 1;
        // The first use of an output name creates its writer. Entries follow the order of the
        // lines, so moving lines changes entry positions.
        files[t.output].add_entry(t.format, t.width, t.height, levels,
                                  tex_make_chain(t.format, t.width, t.height, level0.data(), levels));
    }
    for (auto& [name, writer] : files) {
        fs::path target = fs::path(out_dir) / name;
        std::error_code ec;
        // The error-code form does not throw; the result of save decides whether the output
        // succeeded.
        fs::create_directories(target.parent_path(), ec);
        if (!writer.save(target.string(), error)) return false;
    }
    return true;
}
