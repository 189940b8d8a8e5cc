// The base directory and the path helpers of the game's Windows-style paths.
#include "engine/platform/files.h"
#include "engine/platform/ascii_fold.h"

#include "engine/platform/host/host_paths.h"
#include "engine/platform/host/profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// Paths are turned from one form to another as text, against a base directory that init_base_dirs
// takes from the host's current directory. The functions ending in _of return their own strings
// and do the work; the make_ functions and normalise_path wrap them and answer a pointer into one
// shared buffer. init_base_dirs has to run first: without a base, absolute_path_of gives an empty
// string and relative_path_of returns its input unchanged.
const char* g_base_dir = nullptr;

namespace {

std::string g_base_dir_text;
// Overwritten by the next call that goes through keep, so a caller that needs the text for longer
// must copy it.
std::string g_path_result;

bool is_sep(char c) {
    return c == '\\' || c == '/';
}

// A drive letter is enough: C:a.tex counts as absolute even without a separator after the colon.
bool absolute(std::string_view p) {
    return (!p.empty() && is_sep(p[0])) || (p.size() >= 2 && p[1] == ':');
}

const char* keep(std::string s) {
    g_path_result = std::move(s);
    return g_path_result.c_str();
}

// End of the folder name that starts at i: the next separator or the end.
size_t name_end(std::string_view p, size_t i) {
    while (i < p.size() && !is_sep(p[i])) ++i;
    return i;
}

} // namespace

bool is_absolute_path(const char* path) {
    return path && absolute(path);
}

const char* file_mode_string(i32 kind) {
    switch (kind) {
        case 0:
            return "rb";
        case 1:
            return "wb";
        case 2:
            return "wb+";
        default:
            // open_file_range answers a null mode with null, so an unknown kind ends as a failed
            // open.
            return nullptr;
    }
}

void init_base_dirs(const char* /*directory*/) {
    g_base_dir_text = host_current_dir();
    // Points into g_base_dir_text, so that string must not change without this pointer being set
    // again.
    g_base_dir = g_base_dir_text.c_str();
    restore_current_dir();
}

void restore_current_dir() {
    if (g_base_dir && *g_base_dir) host_set_current_dir(g_base_dir);
}

std::string absolute_path_of(std::string_view path) {
    if (!g_base_dir) return {};
    if (absolute(path)) return std::string(path);
    std::string out = g_base_dir;
    if (out.empty() || out.back() != '\\') out += '\\';
    out += path;
    return out;
}

std::string cwd_path_of(std::string_view path) {
    if (absolute(path)) return std::string(path);
    std::string out = host_current_dir();
    out += '\\';
    out += path;
    return out;
}

// With base C:\game, C:\game\tex\a.tex gives tex\a.tex and C:\other\x gives ..\other\x. Names are
// compared as text, so . and .. are not resolved here; archive_key and open_file_range fold them
// beforehand.
std::string relative_path_of(std::string_view path) {
    if (!g_base_dir) return std::string(path);
    std::string_view base = g_base_dir;
    // Walk base and path together one whole folder name at a time.
    size_t b = 0, p = 0;
    while (b < base.size()) {
        size_t be = name_end(base, b), pe = name_end(path, p);
        // p can stand one past the end once the path runs out of names, and substr would throw
        // there, so it is tested first.
        if (p > path.size() || !equal_folded(base.substr(b, be - b), path.substr(p, pe - p))) break;
        b = be + 1;
        p = pe + 1;
    }
    std::string out;
    // Every base folder left unmatched is one step up.
    while (b < base.size()) {
        size_t be = name_end(base, b);
        // Empty names, left by doubled separators, are not folders and add no step up.
        if (be > b) out += "..\\";
        b = be + 1;
    }
    if (p < path.size()) out += path.substr(p);
    return out;
}

// C:\game\tex\..\tex\a.tex becomes C:\game\tex\a.tex. The drive is set aside first so that ..
// cannot remove it.
std::string normalised_path_of(std::string_view path) {
    std::string abs = absolute_path_of(path);
    std::string_view a = abs;
    std::string head;
    if (a.size() >= 2 && a[1] == ':') {
        head = std::string(a.substr(0, 2));
        a.remove_prefix(2);
    }
    bool rooted = !a.empty() && is_sep(a[0]);
    // These are views into abs, which has to stay unchanged until the result is joined.
    std::vector<std::string_view> names;
    for (size_t i = 0; i < a.size();) {
        size_t e = name_end(a, i);
        std::string_view n = a.substr(i, e - i);
        i = e + 1;
        if (n.empty() || n == ".") continue;
        // Takes back the name before it. At a root or drive there is nothing to take back and it
        // is dropped: C:\..\a gives C:\a.
        if (n == "..") {
            if (!names.empty() && names.back() != "..")
                names.pop_back();
            else if (!rooted && head.empty())
                names.push_back(n);
            continue;
        }
        names.push_back(n);
    }
    std::string out = head;
    if (rooted) out += '\\';
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += '\\';
        out += names[i];
    }
    return out;
}

const char* make_absolute_path(const char* path) {
    return keep(absolute_path_of(path ? path : ""));
}

const char* make_cwd_path(const char* path) {
    return keep(cwd_path_of(path ? path : ""));
}

const char* make_relative_path(const char* path) {
    return keep(relative_path_of(path ? path : ""));
}

const char* normalise_path(const char* path) {
    return keep(normalised_path_of(path ? path : ""));
}

void to_backslashes(char* path) {
    if (!path) return;
    for (; *path; ++path)
        if (*path == '/') *path = '\\';
}

// Leaves the folder part in out and answers a pointer to its end, not its start: tex\a.tex gives
// "tex" and out + 3. A path without a separator, or one that does not fit, gives null and an empty
// out.
char* dir_of_path(const char* path, char* out, size_t out_size) {
    if (!out || out_size == 0) return nullptr;
    out[0] = 0;
    if (!path) return nullptr;
    size_t n = std::strlen(path);
    if (n >= out_size) return nullptr;
    std::memcpy(out, path, n + 1);
    char* cut = std::strrchr(out, '/');
    if (!cut) cut = std::strrchr(out, '\\');
    if (!cut) {
        out[0] = 0;
        return nullptr;
    }
    *cut = 0;
    return cut;
}

// The copy comes from new[], so the caller releases it with delete[]. Null means null input or no
// memory.
char* str_dup(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char* copy = new (std::nothrow) char[n + 1];
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

// Goes through the shared buffer when a base is set, so it overwrites an earlier make_ result.
std::string options_ini_path() {
    return host_resolve_path(g_base_dir ? make_absolute_path("options.ini") : "options.ini");
}

bool write_profile_int(const char* section, const char* key, i32 value, const char* ini_path) {
    if (!ini_path) return false;
    // The longest value, -2147483648, takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return profile_write_string(section, key, text, host_resolve_path(ini_path).c_str());
}
