// String-table sources: parsing, and the "strings" entry kind.
#include "tools/rescomp/string_table_source.h"

#include "engine/platform/bin_file.h"
#include "tools/formats/string_table_writer.h"
#include "tools/rescomp/res_entry_kind.h"

#include <charconv>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(std::string_view in, std::string& out, std::string& why) {
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= in.size()) {
            why = "'\\' at the end of the text";
            return false;
        }
        switch (in[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'x': {
                int hi = i + 1 < in.size() ? hex(in[i + 1]) : -1;
                int lo = i + 2 < in.size() ? hex(in[i + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    why = "\\x needs two hex digits";
                    return false;
                }
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                why = std::string("unknown escape \\") + in[i];
                return false;
        }
    }
    return true;
}

bool parse_line(std::string_view line, std::map<i32, std::string>& texts, std::string& why) {
    for (char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20 && c != '\t')) {
            why = "only printable ASCII in sources (write other bytes as \\xHH)";
            return false;
        }
    }
    size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size() || line[i] == '#') return true;
    size_t id_start = i;
    if (line[i] == '-') ++i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    i32 id = 0;
    auto [end, ec] = std::from_chars(line.data() + id_start, line.data() + i, id);
    if (ec != std::errc() || end != line.data() + i) {
        why = "expected an id (a signed 32-bit number) at the start of the line";
        return false;
    }
    if (i < line.size() && !is_blank(line[i])) {
        why = "expected a blank after the id";
        return false;
    }
    while (i < line.size() && is_blank(line[i])) ++i;
    std::string_view raw = line.substr(i);
    while (!raw.empty() && is_blank(raw.back())) raw.remove_suffix(1);
    if (raw.empty()) {
        why = "no text after the id (write \"\" for an empty text)";
        return false;
    }
    if (raw.front() == '"') {
        // The closing quote must not be escaped: an odd run of '\\' before it escapes it.
        size_t slashes = 0;
        while (raw.size() >= 2 + slashes && raw[raw.size() - 2 - slashes] == '\\') ++slashes;
        if (raw.size() < 2 || raw.back() != '"' || slashes % 2 == 1) {
            why = "a text that starts with '\"' must end with '\"'";
            return false;
        }
        raw = raw.substr(1, raw.size() - 2);
    }
    std::string text;
    if (!unescape(raw, text, why)) return false;
    if (text.size() > BINFILE_MAX_STRING) {
        why = "text longer than 64000 bytes";
        return false;
    }
    if (!texts.emplace(id, std::move(text)).second) {
        why = "id " + std::to_string(id) + " given twice";
        return false;
    }
    return true;
}

bool compile_strings(const ResSource& source, std::vector<u8>& out, std::string& error) {
    std::map<i32, std::string> texts;
    if (!parse_string_table_source(source.text, texts, error)) return false;
    cStringTableWriter w;
    for (const auto& [id, text] : texts) w.add(id, text);
    out = w.build();
    return true;
}

} // namespace

bool parse_string_table_source(std::string_view source, std::map<i32, std::string>& texts,
                               std::string& error) {
    return for_each_source_line(
        source, error, [&](std::string_view line, std::string& why) { return parse_line(line, texts, why); });
}

QV_RES_ENTRY_KIND("strings", compile_strings);
