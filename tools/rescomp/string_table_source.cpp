// String-table sources: parsing, and the "strings" entry kind.
#include "tools/rescomp/string_table_source.h"

#include "engine/platform/bin_file.h"
#include "tools/formats/string_table_writer.h"
#include "tools/rescomp/res_entry_kind.h"

#include <cctype>
#include <charconv>
#include <set>

namespace {

// Turns string-table source into a map from id to text, and named ids into a C++ header. The
// public parser walks the source line by line and hands the same map and set of seen names to each
// call, which is how repeats are caught across lines. A line is checked for ASCII, split into
// optional name, id and text, and stripped of its outer quotes before its escapes are decoded. The
// entry kind passes the finished map to the table writer; the header is built from the names
// alone.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends to out as it goes, so after a failure out holds the text decoded before the bad escape.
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
                // For \x41 this is 4 * 16 + 1 = 65, 'A'. i then rests on the last digit and the
                // loop's own step moves past it.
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

bool is_name_start(char c) {
    return (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

bool parse_line(std::string_view line, std::map<i32, std::string>& texts, std::vector<TextIdName>* names,
                std::set<std::string, std::less<>>& seen_names, std::string& why) {
    for (char c : line) {
        // The casts matter where char is signed: there a byte such as 0xE9 is negative and would
        // pass the first test uncast.
        if (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20 && c != '\t')) {
            why = "only printable ASCII in sources (write other bytes as \\xHH)";
            return false;
        }
    }
    size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size() || line[i] == '#') return true;
    std::string_view name;
    // An id starts with a digit or '-', neither of which can start a name, so one character
    // decides.
    if (is_name_start(line[i])) {
        size_t name_start = i;
        while (i < line.size() && is_name_char(line[i])) ++i;
        name = line.substr(name_start, i - name_start);
        if (i == line.size() || !is_blank(line[i])) {
            why = "a name is upper-case letters, digits and '_', then a blank and the id";
            return false;
        }
        if (!seen_names.insert(std::string(name)).second) {
            why = "name " + std::string(name) + " given twice";
            return false;
        }
        while (i < line.size() && is_blank(line[i])) ++i;
    }
    size_t id_start = i;
    if (line[i] == '-') ++i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    i32 id = 0;
    // from_chars refuses a missing number, a lone '-' and values outside i32, such as 2147483648.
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
    // Trailing blanks go before the quotes are looked at, so that a closing quote is the last
    // character. A '#' here is part of the text.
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
        // "a\" has one backslash before the last quote and is refused; "a\\" has two and ends
        // properly. The size test stops a lone quote from serving as both ends.
        if (raw.size() < 2 || raw.back() != '"' || slashes % 2 == 1) {
            why = "a text that starts with '\"' must end with '\"'";
            return false;
        }
        raw = raw.substr(1, raw.size() - 2);
    }
    std::string text;
    if (!unescape(raw, text, why)) return false;
    // The limit counts decoded bytes: \x41 is one, not four.
    if (text.size() > BINFILE_MAX_STRING) {
        why = "text longer than 64000 bytes";
        return false;
    }
    if (!texts.emplace(id, std::move(text)).second) {
        why = "id " + std::to_string(id) + " given twice";
        return false;
    }
    // Comes last, so a name is listed only once its whole line has been accepted.
    if (names && !name.empty()) names->push_back({std::string(name), id});
    return true;
}

bool compile_strings(const ResSource& source, std::vector<u8>& out, std::string& error) {
    std::map<i32, std::string> texts;
    if (!parse_string_table_source(source.text, texts, error)) return false;
    cStringTableWriter w;
    // The map hands over the ids in ascending order, whatever the order of the source lines.
    for (const auto& [id, text] : texts) w.add(id, text);
    out = w.build();
    return true;
}

} // namespace

// texts is not cleared first: ids already in it count as duplicates, and after a failure it keeps
// the lines accepted before the bad one.
bool parse_string_table_source(std::string_view source, std::map<i32, std::string>& texts, std::string& error,
                               std::vector<TextIdName>* names) {
    std::set<std::string, std::less<>> seen_names;
    return for_each_source_line(source, error, [&](std::string_view line, std::string& why) {
        return parse_line(line, texts, names, seen_names, why);
    });
}

bool string_ids_header(const std::string& table_name, const std::vector<TextIdName>& names, std::string& out,
                       std::string& error) {
    std::string prefix;
    for (unsigned char c : table_name) prefix += std::isalnum(c) ? char(std::toupper(c)) : '_';
    // A table named "2nd-floor" becomes 2ND_FLOOR, which cannot start an identifier.
    if (prefix.empty() || std::isdigit(static_cast<unsigned char>(prefix[0]))) {
        error = "the table name \"" + table_name + "\" makes no identifier";
        return false;
    }
    out = "// Text ids of the string table " + table_name +
          ", written by rescomp from its source.\n#pragma once\n";
    // Without names the array would have no elements, which C++ does not allow, so it is left out.
    if (names.empty()) return true;
    out += "\n";
    for (const TextIdName& n : names) out += "constexpr int " + n.name + " = " + std::to_string(n.id) + ";\n";
    out += "\n// Every named id, for tests that each has its text in the built table.\n";
    out += "constexpr int " + prefix + "_TEXT_IDS[] = {";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i].name;
    out += "};\n";
    return true;
}

QV_RES_ENTRY_KIND("strings", compile_strings);
