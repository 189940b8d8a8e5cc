// mukpack -o ARCHIVE.muk [DIR | NAME=FILE]...: packs every file below each DIR (named by its path
// below DIR, '\' between folders) and each FILE under the entry name NAME into one archive.
// The archive stands in for the folder of its name: tex\tiles.muk answers for tex\tiles\*.
#include "tools/formats/muk_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr, "usage: mukpack -o ARCHIVE.muk [DIR | NAME=FILE]...\n");
    return 2;
}

bool add_file(cMukWriter& w, const std::string& name, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mukpack: %s: cannot be read\n", file.string().c_str());
        return false;
    }
    std::stringstream data;
    data << in.rdbuf();
    if (!w.add(name, data.str())) {
        std::fprintf(stderr,
                     "mukpack: %s: entry name \"%s\" is empty, too long or given twice "
                     "(names are compared without regard to case)\n",
                     file.string().c_str(), name.c_str());
        return false;
    }
    return true;
}

bool add_dir(cMukWriter& w, const fs::path& dir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    if (ec) {
        std::fprintf(stderr, "mukpack: %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return false;
    }
    // Data in a fixed order, so the same inputs make the same archive.
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const fs::path& f : files) ok = add_file(w, fs::relative(f, dir).generic_string(), f) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    std::string out;
    cMukWriter w;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            out = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (size_t eq = a.find('='); eq != std::string::npos) {
            ok = add_file(w, a.substr(0, eq), a.substr(eq + 1)) && ok;
        } else {
            ok = add_dir(w, a) && ok;
        }
    }
    if (out.empty()) return usage();
    if (!ok) return 1;
    std::string tmp = out + ".tmp", error;
    if (!w.save(tmp, &error)) {
        std::fprintf(stderr, "mukpack: %s\n", error.c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    std::error_code ec;
    fs::rename(tmp, out, ec);
    if (ec) {
        std::fprintf(stderr, "mukpack: %s: %s\n", out.c_str(), ec.message().c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
