// Profile (.ini) files over plain POSIX files: whole-file read, line classification, and a
// rewrite through a temporary file and rename().
#include "engine/platform/host/profile.h"
#include "engine/platform/ascii_fold.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// options.ini is a few hundred bytes; anything this large is not a profile file.
constexpr size_t MAX_PROFILE_BYTES = 16u << 20;
// The Windows integer read goes through a 30-character buffer.
constexpr u32 INT_BUFFER_SIZE = 30;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

// One line of the file; offsets index the whole text. [begin, end) excludes the line break,
// next is where the following line starts (the text's size for the last line).
struct Line {
    size_t begin = 0, end = 0, next = 0;
    LineKind kind = LineKind::Blank;
    std::string_view name;  // section or key name, trimmed
    size_t value_begin = 0; // key lines: the trimmed value is [value_begin, value_end)
    size_t value_end = 0;
};

std::vector<Line> split_lines(const std::string& text) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        size_t nl = text.find('\n', pos);
        line.next = nl == std::string::npos ? text.size() : nl + 1;
        line.end = nl == std::string::npos ? text.size() : nl;
        if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
        pos = line.next;

        std::string_view content(text.data() + line.begin, line.end - line.begin);
        std::string_view t = trim(content);
        if (t.empty()) {
            line.kind = LineKind::Blank;
        } else if (t.front() == ';') {
            line.kind = LineKind::Comment;
        } else if (t.front() == '[') {
            size_t close = t.find(']');
            if (close != std::string_view::npos) {
                line.kind = LineKind::Section;
                line.name = trim(t.substr(1, close - 1));
            } else {
                line.kind = LineKind::Other;
            }
        } else if (size_t eq = content.find('='); eq != std::string_view::npos) {
            line.kind = LineKind::Key;
            line.name = trim(content.substr(0, eq));
            size_t vb = line.begin + eq + 1;
            while (vb < line.end && is_blank(text[vb])) ++vb;
            size_t ve = line.end;
            while (ve > vb && is_blank(text[ve - 1])) --ve;
            line.value_begin = vb;
            line.value_end = ve;
        } else {
            line.kind = LineKind::Other;
        }
        lines.push_back(line);
    }
    return lines;
}

// Reads the whole file. A missing file is an empty text with exists = false; false on any
// other failure (unreadable, a directory, too large).
bool read_text(const char* path, std::string& text, bool& exists) {
    text.clear();
    exists = false;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    exists = true;
    bool ok = true;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > MAX_PROFILE_BYTES) {
            ok = false;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes text to a temporary file beside path and renames it over path, keeping the old
// file's permissions (a new file gets the usual 0666 less the umask).
bool replace_file(const char* path, const std::string& text) {
    std::string tmp = std::string(path) + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    struct stat st;
    mode_t mode;
    if (::stat(path, &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// Index range of the first section called name: the header at *header, its lines up to
// *end (exclusive). False when there is none.
bool find_section(const std::vector<Line>& lines, std::string_view name, size_t* header, size_t* end) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !equal_folded(lines[i].name, name)) continue;
        size_t j = i + 1;
        while (j < lines.size() && lines[j].kind != LineKind::Section) ++j;
        *header = i;
        *end = j;
        return true;
    }
    return false;
}

// First key line called key in [from, to); to when none.
size_t find_key(const std::vector<Line>& lines, size_t from, size_t to, std::string_view key) {
    for (size_t i = from; i < to; ++i)
        if (lines[i].kind == LineKind::Key && equal_folded(lines[i].name, key)) return i;
    return to;
}

bool has_line_break(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

u32 copy_out(std::string_view s, char* out, u32 out_size) {
    if (out_size == 0 || !out) return 0;
    size_t n = s.size() < out_size - 1 ? s.size() : out_size - 1;
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
    return static_cast<u32>(n);
}

} // namespace

u32 profile_get_string(const char* section, const char* key, const char* def, char* out, u32 out_size,
                       const char* path) {
    std::string_view fallback = def ? def : "";
    while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
        fallback.remove_suffix(1);
    if (!section || !key || !path) return copy_out(fallback, out, out_size);

    std::string text;
    bool exists;
    if (!read_text(path, text, exists) || !exists) return copy_out(fallback, out, out_size);
    std::vector<Line> lines = split_lines(text);
    size_t header, end;
    if (!find_section(lines, section, &header, &end)) return copy_out(fallback, out, out_size);
    size_t k = find_key(lines, header + 1, end, key);
    if (k == end) return copy_out(fallback, out, out_size);

    std::string_view value(text.data() + lines[k].value_begin, lines[k].value_end - lines[k].value_begin);
    // A stray NUL byte ends the value, so the answer always equals strlen(out).
    if (size_t nul = value.find('\0'); nul != std::string_view::npos) value = value.substr(0, nul);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return copy_out(value, out, out_size);
}

i32 profile_get_int(const char* section, const char* key, i32 def, const char* path) {
    char buf[INT_BUFFER_SIZE];
    if (profile_get_string(section, key, "", buf, sizeof buf, path) == 0) return def;

    const char* s = buf;
    while (*s && static_cast<unsigned char>(*s) <= ' ') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    u32 base = 10;
    if (s[0] == '0') {
        if (s[1] == 'x')
            base = 16, s += 2;
        else if (s[1] == 'o')
            base = 8, s += 2;
        else if (s[1] == 'b')
            base = 2, s += 2;
    }
    u32 total = 0;
    for (; *s; ++s) {
        u32 digit;
        if (*s >= '0' && *s <= '9')
            digit = static_cast<u32>(*s - '0');
        else if (*s >= 'a' && *s <= 'z')
            digit = static_cast<u32>(*s - 'a' + 10);
        else if (*s >= 'A' && *s <= 'Z')
            digit = static_cast<u32>(*s - 'A' + 10);
        else
            break;
        if (digit >= base) break;
        total = total * base + digit; // wraps modulo 2^32, as the system call's does
    }
    if (negative) total = 0u - total;
    return static_cast<i32>(total);
}

bool profile_write_string(const char* section, const char* key, const char* value, const char* path) {
    if (!section || !path) return false;
    std::string_view sec = section;
    if (has_line_break(sec) || sec.find(']') != std::string_view::npos) return false;
    if (key) {
        std::string_view k = trim(key);
        if (has_line_break(key) || k.find('=') != std::string_view::npos || k.empty() || k.front() == ';' ||
            k.front() == '[')
            return false;
    }
    if (value && has_line_break(value)) return false;

    std::string text;
    bool exists;
    if (!read_text(path, text, exists)) return false;
    std::vector<Line> lines = split_lines(text);
    const char* eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";

    std::string result;
    size_t header, end;
    bool have_section = find_section(lines, trim(sec), &header, &end);
    if (!key) {
        if (!have_section) return true;
        result = text.substr(0, lines[header].begin) +
                 text.substr(end < lines.size() ? lines[end].begin : text.size());
    } else if (!value) {
        if (!have_section) return true;
        size_t k = find_key(lines, header + 1, end, trim(key));
        if (k == end) return true;
        result = text.substr(0, lines[k].begin) + text.substr(lines[k].next);
    } else if (have_section) {
        size_t k = find_key(lines, header + 1, end, trim(key));
        if (k != end) {
            const Line& l = lines[k];
            result = text.substr(0, l.value_begin) + value + text.substr(l.value_end);
        } else {
            // After the section's last entry, so blank lines and comments that lead into the
            // next section stay with it.
            size_t after = header;
            for (size_t i = header + 1; i < end; ++i)
                if (lines[i].kind == LineKind::Key || lines[i].kind == LineKind::Other) after = i;
            const Line& l = lines[after];
            result = text.substr(0, l.next);
            if (text[l.next - 1] != '\n') result += eol; // the file's last line had no line break
            result += std::string(key) + "=" + value + eol;
            result += text.substr(l.next);
        }
    } else {
        result = text;
        if (!result.empty() && result.back() != '\n') result += eol;
        if (!lines.empty() && lines.back().kind != LineKind::Blank) result += eol;
        result += "[" + std::string(sec) + "]" + eol + key + "=" + value + eol;
    }
    if (exists && result == text) return true;
    return replace_file(path, result);
}
