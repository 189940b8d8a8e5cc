// open_file: a file on disk, else an entry of the nearest .muk archive standing in for one of
// its folders.
#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/host/host_paths.h"
#include "engine/platform/muk_archive.h"

#include <algorithm>
#include <limits>
#include <new>

FILE* open_file_range(const char* path, const char* mode, u32* range_start, u32* range_size) {
    if (!path || !*path || !mode || !*mode) return nullptr;
    if (!g_base_dir) init_base_dirs(nullptr);
    std::string full = is_absolute_path(path) ? std::string(path) : absolute_path_of(path);
    unsigned long long length = 0;
    if (FILE* f = host_fopen(full.c_str(), mode, &length)) {
        *range_start = 0;
        *range_size = static_cast<u32>(std::min<u64>(length, std::numeric_limits<u32>::max()));
        return f;
    }
    // Archives answer only reads: a write or update that fails on disk must not come back as an
    // open read-only entry.
    if (!host_read_only_mode(mode)) return nullptr;

    // Folded first, so that tex\..\tex\a.tex finds the archive tex.muk already open.
    std::string rel = relative_path_of(normalised_path_of(full));
    std::replace(rel.begin(), rel.end(), '/', '\\');
    // From the deepest folder up: the first level whose archive is open or exists decides.
    for (size_t cut = rel.rfind('\\'); cut != std::string::npos && cut > 0; cut = rel.rfind('\\', cut - 1)) {
        std::string folder = rel.substr(0, cut);
        std::string candidate = folder + ".muk";
        cMukArchive* archive = find_archive(candidate.c_str());
        if (!archive && host_is_file(absolute_path_of(candidate).c_str())) {
            archive = new (std::nothrow) cMukArchive(candidate.c_str());
            if (!archive) return nullptr;
        }
        if (archive) return archive->open_entry_range(rel.c_str() + cut + 1, range_start, range_size);
    }
    return nullptr;
}

FILE* open_file(const char* path, const char* mode, cBinFile* binfile) {
    u32 start = 0, size = 0;
    FILE* f = open_file_range(path, mode, &start, &size);
    if (f && binfile) binfile->set_range(start, size);
    return f;
}
