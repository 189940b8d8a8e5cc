// rescomp -o ARCHIVE.res [-i IDS_DIR] [-t TEXT_IDS_DIR] SOURCE...: one entry per source, named
// after the file without its extension, compiled by the entry kind the extension names
// (res_entry_kind.h). With -i, each dialog source's control ids are also written to
// IDS_DIR/<name>.h (dialog_ids.h); with -t, each string table's named text ids to
// TEXT_IDS_DIR/<name in lower case>_ids.h (string_table_source.h).
#include "tools/formats/res_writer.h"
#include "tools/rescomp/dialog_ids.h"
#include "tools/rescomp/dialog_source.h"
#include "tools/rescomp/res_entry_kind.h"
#include "tools/rescomp/string_table_source.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
int usage() {
    std::fprintf(stderr, "usage: rescomp -o ARCHIVE.res [-i IDS_DIR] [-t TEXT_IDS_DIR] SOURCE...\n");
    return 2;
}
bool write_header(const std::string& dir, const std::string& file_name, const std::string& header) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string out = (std::filesystem::path(dir) / file_name).string();
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f << header;
    if (!f.flush()) {
        std::fprintf(stderr, "rescomp: %s cannot be written\n", out.c_str());
        return false;
    }
    return true;
}
// Writes the control ids of a dialog source; false with the reason on stderr.
bool write_ids(const std::string& path, const std::string& text, const std::string& name,
               const std::string& dir) {
    DialogSource d;
    std::string header, error;
    if (!parse_dialog_source(text, d, error) || !dialog_ids_header(d, name, header, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return write_header(dir, name + ".h", header);
}
// Writes the named text ids of a string-table source; false with the reason on stderr.
bool write_text_ids(const std::string& path, const std::string& text, const std::string& name,
                    const std::string& dir) {
    std::map<i32, std::string> texts;
    std::vector<TextIdName> names;
    std::string header, error;
    if (!parse_string_table_source(text, texts, error, &names) ||
        !string_ids_header(name, names, header, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::string file_name;
    for (unsigned char c : name) file_name += char(std::tolower(c));
    return write_header(dir, file_name + "_ids.h", header);
}
} // namespace

int main(int argc, char** argv) {
    std::string out, ids_dir, text_ids_dir;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc)
            out = argv[++i];
        else if (a == "-i" && i + 1 < argc)
            ids_dir = argv[++i];
        else if (a == "-t" && i + 1 < argc)
            text_ids_dir = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            sources.push_back(a);
    }
    if (out.empty()) return usage();

    cResWriter archive;
    bool ok = true;
    for (const std::string& path : sources) {
        std::filesystem::path p(path);
        std::string ext = p.extension().string();
        if (!ext.empty()) ext.erase(0, 1);
        const ResEntryKind* kind = find_res_entry_kind(ext);
        if (!kind) {
            std::fprintf(stderr, "%s: no entry kind for the extension \".%s\"\n", path.c_str(), ext.c_str());
            ok = false;
            continue;
        }
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
            ok = false;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        ResSource src{path, text.str()};
        std::vector<u8> bytes;
        std::string error;
        if (!kind->compile(src, bytes, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            ok = false;
            continue;
        }
        std::string name = p.stem().string();
        if (!ids_dir.empty() && ext == "dialog" && !write_ids(path, src.text, name, ids_dir)) {
            ok = false;
            continue;
        }
        if (!text_ids_dir.empty() && kind == find_res_entry_kind("strings") &&
            !write_text_ids(path, src.text, name, text_ids_dir)) {
            ok = false;
            continue;
        }
        if (!archive.add(name, std::move(bytes))) {
            std::fprintf(stderr, "%s: entry name \"%s\" is empty, over 15 characters or given twice\n",
                         path.c_str(), name.c_str());
            ok = false;
        }
    }
    if (!ok) return 1;
    // Written beside the target and renamed over it, so a failed run leaves no half archive.
    std::string tmp = out + ".tmp";
    std::string error;
    if (!archive.save(tmp, &error)) {
        std::fprintf(stderr, "rescomp: %s\n", error.c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::fprintf(stderr, "rescomp: %s: %s\n", out.c_str(), ec.message().c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
