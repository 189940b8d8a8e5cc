// Game paths to host paths: separators, drive letters and case-insensitive name resolution.
#include "engine/platform/host/host_paths.h"
#include "engine/platform/ascii_fold.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// One folder's names keyed by their ASCII-lower-cased form; the first name in byte order wins
// when several differ only in case, so the choice never depends on the listing's order.
struct Listing {
    timespec mtime{};
    timespec read_at{};
    std::unordered_map<std::string, std::string> by_folded;
};

std::unordered_map<std::string, Listing> g_listings;

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool read_listing(const std::string& dir, const struct stat& st, Listing& out) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    out.by_folded.clear();
    for (const std::string& n : names) out.by_folded.emplace(folded(n), n);
    out.mtime = st.st_mtim;
    clock_gettime(CLOCK_REALTIME, &out.read_at);
    return true;
}

// The name in `dir` that equals `name` without regard to case, or empty. A cached listing is
// trusted for a miss only when the folder has not changed since and the listing was not read
// within two seconds of the folder's last change (file times are coarser than the clock).
std::string find_in_listing(const std::string& dir, std::string_view name) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    std::string key = folded(name);
    auto it = g_listings.find(dir);
    bool fresh = it != g_listings.end() && same_time(it->second.mtime, st.st_mtim);
    if (fresh) {
        auto hit = it->second.by_folded.find(key);
        if (hit != it->second.by_folded.end()) return hit->second;
        if (it->second.read_at.tv_sec - st.st_mtim.tv_sec >= 2) return {};
    }
    Listing& l = g_listings[dir];
    if (!read_listing(dir, st, l)) {
        g_listings.erase(dir);
        return {};
    }
    auto hit = l.by_folded.find(key);
    return hit == l.by_folded.end() ? std::string() : hit->second;
}

bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

std::string getcwd_string() {
    std::vector<char> buf(4096);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return buf.data();
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
}

// Where a game path starts on the host: a drive "X:" stands for the root (this host has one),
// a leading separator is the root, anything else starts at the working directory. p loses the
// drive.
std::string path_start(std::string_view* p) {
    if (p->size() >= 2 && (*p)[1] == ':' &&
        (((*p)[0] >= 'A' && (*p)[0] <= 'Z') || ((*p)[0] >= 'a' && (*p)[0] <= 'z'))) {
        p->remove_prefix(2);
        return "/";
    }
    if (!p->empty() && ((*p)[0] == '/' || (*p)[0] == '\\')) return "/";
    std::string cwd = getcwd_string();
    return cwd.empty() ? std::string(".") : cwd;
}

// The host path of a game path spelled as given, every name in its own case.
std::string spelled_path(std::string_view p, std::string exact) {
    for (size_t i = 0; i < p.size();) {
        size_t j = i;
        while (j < p.size() && p[j] != '/' && p[j] != '\\') ++j;
        std::string_view name = p.substr(i, j - i);
        i = j + 1;
        if (name.empty()) continue;
        if (exact.back() != '/') exact += '/';
        exact += name;
    }
    return exact;
}

// The opened stream with its length, or null (and closed) when it is a folder.
FILE* unless_folder(FILE* f, unsigned long long* size) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    if (size) *size = st.st_size > 0 ? static_cast<unsigned long long>(st.st_size) : 0;
    return f;
}

} // namespace

std::string host_resolve_path(const char* path, bool* missing) {
    if (missing) *missing = false;
    if (!path) return {};
    std::string_view p = path;
    std::string out = path_start(&p);
    // A path that exists as spelled resolves to itself, every folder on the way included: one
    // lstat instead of one per name.
    {
        std::string exact = spelled_path(p, out);
        if (exists(exact)) {
            if (!p.empty() && (p.back() == '/' || p.back() == '\\') && exact.back() != '/') exact += '/';
            return exact;
        }
    }
    bool resolving = true;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = i;
        while (j < p.size() && p[j] != '/' && p[j] != '\\') ++j;
        std::string_view name = p.substr(i, j - i);
        i = j + 1;
        if (name.empty()) continue;
        std::string dir = out;
        if (out.back() != '/') out += '/';
        if (name == "." || name == ".." || !resolving) {
            out += name;
            continue;
        }
        std::string exact = out + std::string(name);
        if (exists(exact)) {
            out = std::move(exact);
            continue;
        }
        std::string found = find_in_listing(dir, name);
        if (found.empty()) {
            // Nothing by that name: keep the spelling, and the folders below it cannot exist.
            out = std::move(exact);
            resolving = false;
            if (missing) *missing = true;
        } else {
            out += found;
        }
    }
    // A trailing separator names the folder itself.
    if (!p.empty() && (p.back() == '/' || p.back() == '\\') && out.back() != '/') out += '/';
    return out;
}

FILE* host_fopen(const char* path, const char* mode, unsigned long long* size) {
    if (!path || !mode || !*path) return nullptr;
    // A read of a file spelled as on disk, the common case, opens at once: the open is the
    // existence check. A write must not create a second spelling of a file that exists in
    // another case, so it always resolves first.
    if (host_read_only_mode(mode)) {
        std::string_view p = path;
        std::string start = path_start(&p);
        if (FILE* f = std::fopen(spelled_path(p, std::move(start)).c_str(), mode))
            return unless_folder(f, size);
    }
    bool missing = false;
    std::string host = host_resolve_path(path, &missing);
    if (missing && mode[0] == 'r') {
        errno = ENOENT;
        return nullptr;
    }
    FILE* f = std::fopen(host.c_str(), mode);
    return f ? unless_folder(f, size) : nullptr;
}

bool host_read_only_mode(const char* mode) {
    return mode[0] == 'r' && !std::strchr(mode, '+');
}

bool host_is_file(const char* path) {
    if (!path || !*path) return false;
    struct stat st;
    return stat(host_resolve_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool host_is_dir(const char* path) {
    if (!path || !*path) return false;
    struct stat st;
    return stat(host_resolve_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string host_current_dir() {
    std::string cwd = getcwd_string();
    std::replace(cwd.begin(), cwd.end(), '/', '\\');
    return cwd;
}

bool host_set_current_dir(const char* path) {
    if (!path || !*path) return false;
    return chdir(host_resolve_path(path).c_str()) == 0;
}

void host_forget_listings() {
    g_listings.clear();
}
