// .muk archive directories: read once, searched by binary search without regard to case.
#include "engine/platform/muk_archive.h"
#include "engine/platform/ascii_fold.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/host/host_paths.h"
#include "engine/platform/little_endian.h"

#include <sys/stat.h>

#include <algorithm>

// Archives form a linked list through this head pointer: the constructor pushes an archive on, the
// destructor takes it off, and find_archive walks it. Loading checks the header and copies the
// directory into memory, while the entries' contents stay in the file. Opening an entry looks its
// name up, opens the archive afresh and answers a stream placed at the entry's start together with
// its byte range. An archive that lies inside another is opened through open_file_range, so ranges
// nest.
cMukArchive* g_archives = nullptr;

namespace {

// Relative to the base directory with '\' between folders: the form archive paths are kept in.
std::string archive_key(const char* path) {
    // relative_path_of needs the base directory to shorten anything. With base C:\game,
    // tex/../tex.muk becomes tex.muk, the form find_archive compares with.
    if (!g_base_dir) init_base_dirs(nullptr);
    std::string rel = relative_path_of(normalised_path_of(path ? path : ""));
    std::replace(rel.begin(), rel.end(), '/', '\\');
    return rel;
}

} // namespace

// Must agree with the order the entries are stored in, or find_entry misses names that are there.
// Tex\A against tex\b passes T and t as equal once folded, then a sorts before b and gives -1.
// When one name is a prefix of the other, the shorter comes first.
int muk_name_compare(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue; // names share long prefixes: fold only where bytes differ
        unsigned char x = static_cast<unsigned char>(ascii_lower(a[i]));
        unsigned char y = static_cast<unsigned char>(ascii_lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool MukEntry::read(cBinFile* file) {
    u8 rec[10];
    if (file->read_block(rec, 10) != 10) return true;
    offset = le32(rec);
    size = le32(rec + 4);
    // Two bytes can say up to 65535, so the limit of 64000 has to be tested separately.
    u32 len = rec[8] | (rec[9] << 8);
    if (len > MUK_MAX_NAME || len > file->bytes_left()) return true;
    name.assign(len, '\0');
    if (len && file->read_block(name.data(), len) != len) return true;
    return false;
}

cMukArchive::cMukArchive(const char* path) {
    // Linked before loading, so an archive that fails to load stays listed with no entries, and
    // open_file_range finds it instead of reading it again.
    m_next = g_archives;
    g_archives = this;
    m_path = archive_key(path);
    load(path);
}

void cMukArchive::load(const char* path) {
    cBinFile f(path, 0);
    if (!f.is_open()) return;
    // An archive on disk (not itself inside another) is reopened by its host path directly.
    bool missing = false;
    std::string host = host_resolve_path(absolute_path_of(path).c_str(), &missing);
    if (!missing && host_is_file(host.c_str())) m_host_path = std::move(host);
    u8 header[MUK_HEADER_SIZE];
    if (f.read_block(header, MUK_HEADER_SIZE) != MUK_HEADER_SIZE) return;
    if (le32(header + MUK_MAGIC_OFFSET) != MUK_MAGIC) return;
    // With 100 bytes left, at most 10 records of the least size fit, so a count of 11 is refused.
    u32 count = le32(header + MUK_COUNT_OFFSET);
    // A count the bytes left cannot hold is a broken archive; checked before allocating.
    if (count > f.bytes_left() / MUK_MIN_RECORD) return;
    m_entries.reserve(count);
    for (u32 i = 0; i < count; ++i) {
        MukEntry e;
        if (e.read(&f)) {
            // Drops the records read so far, so a damaged directory is never searched in part.
            m_entries.clear();
            m_entries.shrink_to_fit();
            return;
        }
        m_entries.push_back(std::move(e));
    }
}

cMukArchive::~cMukArchive() {
    // Walks the links themselves rather than the archives, so removing the head needs no special
    // case.
    for (cMukArchive** p = &g_archives; *p; p = &(*p)->m_next) {
        if (*p == this) {
            *p = m_next;
            break;
        }
    }
}

const MukEntry* cMukArchive::find_entry(std::string_view name) const {
    size_t lo = 0, hi = m_entries.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int c = muk_name_compare(m_entries[mid].name, name);
        if (c == 0) return &m_entries[mid];
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// The caller owns the returned stream and must close it. The two range values are written only on
// success.
FILE* cMukArchive::open_entry_range(const char* name, u32* range_start, u32* range_size) {
    if (!name) return nullptr;
    const MukEntry* e = find_entry(name);
    if (!e) return nullptr;
    u32 outer_start = 0, outer_size = 0;
    FILE* f = nullptr;
    if (!m_host_path.empty() && (f = std::fopen(m_host_path.c_str(), "rb"))) {
        struct stat st;
        if (fstat(fileno(f), &st) == 0 && st.st_size >= 0)
            outer_size = static_cast<u32>(std::min<u64>(static_cast<u64>(st.st_size), 0xffffffffu));
    } else {
        f = open_file_range(m_path.c_str(), "rb", &outer_start, &outer_size);
    }
    if (!f) return nullptr;
    // An entry reaching past the archive's own range is cut to it.
    u32 off = std::min(e->offset, outer_size);
    // In an outer range of 1000 bytes, an entry at 900 of size 200 is cut to 100. Since off is at
    // most outer_size, the subtraction cannot wrap.
    u32 size = std::min(e->size, outer_size - off);
    u32 start = outer_start + off;
    if (std::fseek(f, static_cast<long>(start), SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    *range_start = start;
    *range_size = size;
    return f;
}

FILE* cMukArchive::open_entry(const char* name, cBinFile* binfile) {
    u32 start = 0, size = 0;
    FILE* f = open_entry_range(name, &start, &size);
    if (f && binfile) binfile->set_range(start, size);
    return f;
}

bool cMukArchive::find_first(const char* extension, MukEntry** entry) {
    m_filter = extension ? extension : "";
    m_enum_index = -1;
    return find_next(entry);
}

// Resumes one past the last match; -1 from find_first therefore starts at entry 0. The pointer
// handed out refers to the archive's own entry and dies with the archive.
bool cMukArchive::find_next(MukEntry** entry) {
    for (size_t i = static_cast<size_t>(m_enum_index + 1); i < m_entries.size(); ++i) {
        const std::string& n = m_entries[i].name;
        size_t dot = n.rfind('.');
        if (dot == std::string::npos) continue;
        if (!equal_folded(std::string_view(n).substr(dot + 1), m_filter)) continue;
        m_enum_index = static_cast<i32>(i);
        if (entry) *entry = &m_entries[i];
        return true;
    }
    // Parks the index at the end, so further calls keep answering false until find_first resets
    // it.
    m_enum_index = static_cast<i32>(m_entries.size());
    return false;
}

cMukArchive* find_archive(const char* path) {
    if (!path) return nullptr;
    std::string key = path;
    std::replace(key.begin(), key.end(), '/', '\\');
    for (cMukArchive* a = g_archives; a; a = a->next())
        if (equal_folded(a->path(), key)) return a;
    return nullptr;
}

// The destructor moves g_archives on to the next archive, which is what ends the loop.
void close_all_archives() {
    while (g_archives) delete g_archives;
}
