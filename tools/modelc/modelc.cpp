// modelc: compiles model sources into the data folder.
//   modelc -o DATA_DIR file.model...
// Each source's name is its file name without the extension; its files go to
// DATA_DIR/models/<name>/, descriptors where the source names them.
#include "tools/modelc/model_build.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

// Compiles the model sources named on the command line into files below the output folder. Each
// source gets its own ModelSource and is parsed and built in memory before its first file is
// written, so a source with an error writes nothing, though the sources before it already have.
// The run stops at the first failure with exit code 1; wrong usage gives 2.
int main(int argc, char** argv) {
    std::string out_dir;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A "-o" with nothing after it counts as a source name.
        if (a == "-o" && i + 1 < argc)
            out_dir = argv[++i];
        else
            sources.push_back(a);
    }
    if (out_dir.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: modelc -o DATA_DIR file.model...\n");
        return 2;
    }
    for (const std::string& s : sources) {
        std::ifstream in(s, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", s.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        ModelSource model;
        model.name = std::filesystem::path(s).stem().string();
        std::string error;
        std::vector<BuiltFile> files;
        if (!parse_model_source(text.str(), &model, &error) || !build_model_files(model, &files, &error)) {
            std::fprintf(stderr, "%s: %s\n", s.c_str(), error.c_str());
            return 1;
        }
        for (const BuiltFile& f : files) {
            std::filesystem::path p = std::filesystem::path(out_dir) / f.path;
            std::error_code ec;
            // ec is not looked at: if the folder cannot be made, the stream fails to open and the
            // test after the write reports it.
            std::filesystem::create_directories(p.parent_path(), ec);
            std::ofstream o(p, std::ios::binary);
            o.write(reinterpret_cast<const char*>(f.bytes.data()),
                    static_cast<std::streamsize>(f.bytes.size()));
            if (!o) {
                std::fprintf(stderr, "%s: cannot be written\n", p.string().c_str());
                return 1;
            }
        }
    }
    return 0;
}
