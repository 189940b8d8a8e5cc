// Dialog and image-list sources: parsing, and the "dialog" and "images" entry kinds.
#include "tools/rescomp/dialog_source.h"

#include "engine/platform/bin_file.h"
#include "tools/rescomp/res_entry_kind.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <filesystem>

namespace {

// Compiles dialog and image-list sources into resource entries. Each line is split into Tokens by
// tokenize, for_each_line passes the lines that have any to a handler, and the handler fills a
// DialogSource or ImageListSource for the entry writers. Dialogs depend on line order, which
// DialogParser tracks: the "dialog" line comes first, attributes before the first control belong
// to the dialog, and later ones to the control opened last. Its finish has to run after the last
// line, since image controls get their style bit only there.
struct Token {
    std::string text;
    bool quoted = false;
};

// Gives -1 for anything but a hex digit, so callers test for >= 0 before using the value.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits a line into words, quoted texts and '|'.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The casts matter where char is signed: bytes from 0x80 up would be negative there and
        // miss the first test.
        if (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20 && c != '\t')) {
            why = "only printable ASCII in sources (write other bytes as \\xHH)";
            return false;
        }
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            // A '#' inside a quoted text does not get here, because the quote branch consumes that
            // text whole.
            break;
        } else if (c == '|') {
            out.push_back({"|", false});
            ++i;
        } else if (c == '"') {
            // The quoted flag lets later steps tell a text from syntax: "12" in quotes is no
            // number and "|" in quotes no separator.
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    t.text += d;
                    continue;
                }
                // A backslash at the very end of the line leaves closed false, so it is reported
                // as a missing closing quote.
                if (i >= line.size()) break;
                char e = line[i++];
                if (e == 'n')
                    t.text += '\n';
                else if (e == 't')
                    t.text += '\t';
                else if (e == '\\' || e == '"')
                    t.text += e;
                else if (e == 'x' && i + 1 < line.size() && hex(line[i]) >= 0 && hex(line[i + 1]) >= 0) {
                    // Exactly two digits are taken: \x41 is 4 * 16 + 1 = 65, 'A', and \x414 is 'A'
                    // followed by the character '4'.
                    t.text += static_cast<char>(hex(line[i]) * 16 + hex(line[i + 1]));
                    i += 2;
                } else {
                    why = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            if (!closed) {
                why = "a text without its closing '\"'";
                return false;
            }
            // The limit applies to the decoded text, so \x41 counts as one byte.
            if (t.text.size() > BINFILE_MAX_STRING) {
                why = "text longer than 64000 bytes";
                return false;
            }
            out.push_back(std::move(t));
        } else {
            // The word has at least one character, as the branches above took every character that
            // would end it at once. HIDDEN|NOTAB without blanks still makes three tokens.
            Token t;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '|' && line[i] != '#' &&
                   line[i] != '"')
                t.text += line[i++];
            out.push_back(std::move(t));
        }
    }
    return true;
}

// Reads a whole unquoted token as a decimal or 0x number with an optional '-', and leaves v alone
// unless it fits T. 0xffffffff therefore fits a u32 but not an i32, and -1 is refused for a u32.
template <class T> bool number(const Token& t, T& v) {
    if (t.quoted || t.text.empty()) return false;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    bool neg = *b == '-';
    if (neg) ++b;
    int base = 10;
    // A bare "0x" is not treated as hex; it is read as decimal, stops at the 'x' and fails the
    // test that all characters were used.
    if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        base = 16;
        b += 2;
    }
    unsigned long long x = 0;
    auto [p, ec] = std::from_chars(b, e, x, base);
    if (ec != std::errc() || p != e || b == e) return false;
    long long lo = static_cast<long long>(std::numeric_limits<T>::min());
    long long hi = static_cast<long long>(std::numeric_limits<T>::max());
    // Has to come before the signed casts: 0xffffffffffffffff would turn into -1 there and pass
    // the range check of a signed T.
    if (x > 0xffffffffULL) return false;
    long long s = neg ? -static_cast<long long>(x) : static_cast<long long>(x);
    if (s < lo || s > hi) return false;
    v = static_cast<T>(s);
    return true;
}

// Joins the values from token index from onwards into one bit set: HIDDEN | 0x01 gives 0x04000001.
// want_value is true at the start and after each '|', so an empty list and a leading, doubled or
// trailing '|' all end in the error below the loop.
bool style_value(const std::vector<Token>& t, size_t from, u32& out, std::string& why) {
    struct Name {
        const char* name;
        u32 bits;
    };
    // DISABLED contains the bit of NOINPUT, so 0x30000000 | 0x10000000 is still DISABLED.
    static const Name names[] = {{"HIDDEN", 0x04000000},
                                 {"NOTAB", 0x08000000},
                                 {"NOINPUT", 0x10000000},
                                 {"DISABLED", 0x30000000},
                                 {"NOFRAME", 0x40000000}};
    out = 0;
    bool want_value = true;
    for (size_t i = from; i < t.size(); ++i) {
        if (t[i].text == "|" && !t[i].quoted) {
            if (want_value) break;
            want_value = true;
            continue;
        }
        u32 bits = 0;
        bool found = number(t[i], bits);
        for (const Name& n : names)
            if (!found && !t[i].quoted && t[i].text == n.name) {
                bits = n.bits;
                found = true;
            }
        if (!found) {
            why = "\"" + t[i].text + "\" is neither a number nor a style name";
            return false;
        }
        out |= bits;
        want_value = false;
    }
    if (want_value) {
        why = "style needs values joined with '|'";
        return false;
    }
    return true;
}

struct TypeName {
    const char* word;
    u32 type;
};
// "static" and "image" give the same control type. The difference lives in DialogParser's image
// flags and reaches the entry as style bit 0x01.
const TypeName TYPE_NAMES[] = {{"button", CONTROL_TEXT_BUTTON},
                               {"static", CONTROL_STATIC},
                               {"image", CONTROL_STATIC},
                               {"edit", CONTROL_EDIT},
                               {"scrollbar", CONTROL_SCROLL_BAR},
                               {"list", CONTROL_LIST_BOX},
                               {"imagebutton", CONTROL_IMAGE_BUTTON},
                               {"button3d", CONTROL_3D_BUTTON},
                               {"dropdown", CONTROL_DROP_DOWN}};

// The attribute that carries a control type's text, and whether type 2 is a static image.
const char* text_key(u32 type, bool image) {
    // Types without a text attribute give null, which the caller has to test before comparing.
    switch (type) {
        case CONTROL_TEXT_BUTTON:
            return "caption";
        case CONTROL_STATIC:
            return image ? "file" : "text";
        case CONTROL_IMAGE_BUTTON:
            return "images";
        case CONTROL_3D_BUTTON:
            return "model";
        default:
            return nullptr;
    }
}

// Fills the DialogSource it refers to, which has to outlive it. image_style runs parallel to
// dialog.controls, one value pushed with each control, while image holds the flag of the control
// opened last.
class DialogParser {
  public:
    explicit DialogParser(DialogSource& d) : dialog(d) {}

    // Needs at least one token, since t[0] is read at once; for_each_line sees to that. Control
    // words are tried before attributes, so a line that matches one opens a new control.
    bool line(const std::vector<Token>& t, std::string& why) {
        const std::string& key = t[0].text;
        if (t[0].quoted) {
            why = "expected a keyword, not a text";
            return false;
        }
        if (key == "dialog") {
            if (seen_dialog || t.size() != 1) {
                why = seen_dialog ? "the dialog block is given twice" : "\"dialog\" takes no values";
                return false;
            }
            seen_dialog = true;
            return true;
        }
        for (const TypeName& n : TYPE_NAMES) {
            if (key != n.word) continue;
            if (!seen_dialog) {
                why = "the source starts with the \"dialog\" block";
                return false;
            }
            ControlSource c;
            c.type = n.type;
            if (t.size() != 2 || !number(t[1], c.id)) {
                why = key + " needs its id";
                return false;
            }
            // Ids are unique across all control types of the dialog, not just within one.
            for (const ControlSource& o : dialog.controls)
                if (o.id == c.id) {
                    why = "control id " + std::to_string(c.id) + " given twice";
                    return false;
                }
            // Kept beside the control because its type cannot tell an image from a static text,
            // and text_key needs to know whether to expect "file" or "text".
            image = key == "image";
            dialog.controls.push_back(c);
            image_style.push_back(image);
            return true;
        }
        if (!seen_dialog) {
            why = "the source starts with the \"dialog\" block";
            return false;
        }
        // Once a control exists the dialog's own attributes are out of reach: a "backdrop" line
        // after it is refused as not belonging to the control.
        return dialog.controls.empty() ? dialog_attribute(t, why) : control_attribute(t, why);
    }

    bool finish(std::string& why) {
        if (!seen_dialog) {
            why = "no \"dialog\" block";
            return false;
        }
        // The bit is added last because a "style" line replaces the whole value. Set when the
        // control was opened, it would be lost to any style that does not name it.
        for (size_t i = 0; i < dialog.controls.size(); ++i)
            if (image_style[i]) dialog.controls[i].style |= 0x01;
        return true;
    }

  private:
    bool rect4(const std::vector<Token>& t, i32 (&v)[4], std::string& why) {
        // Five tokens are the keyword and its four numbers. Those before a bad one are already
        // stored in v, which is a local array in both callers.
        if (t.size() != 5 || !number(t[1], v[0]) || !number(t[2], v[1]) || !number(t[3], v[2]) ||
            !number(t[4], v[3])) {
            why = "rect needs four numbers: x y w h";
            return false;
        }
        return true;
    }
    bool one_text(const std::vector<Token>& t, std::string& out, std::string& why) {
        if (t.size() != 2 || !t[1].quoted) {
            why = t[0].text + " needs one text in double quotes";
            return false;
        }
        out = t[1].text;
        return true;
    }

    bool dialog_attribute(const std::vector<Token>& t, std::string& why) {
        const std::string& key = t[0].text;
        if (key == "rect") {
            i32 v[4];
            if (!rect4(t, v, why)) return false;
            // The dialog stores its rect in 16 bits, so the range is tested before the casts could
            // cut a value: 40000 is refused here but accepted in a control's rect.
            for (i32 x : v)
                if (x < -32768 || x > 32767) {
                    why = "a dialog's rect is 16-bit";
                    return false;
                }
            dialog.x = static_cast<i16>(v[0]);
            dialog.y = static_cast<i16>(v[1]);
            dialog.w = static_cast<i16>(v[2]);
            dialog.h = static_cast<i16>(v[3]);
            return true;
        }
        if (key == "style") return style_value(t, 1, dialog.style, why);
        if (key == "backdrop") return one_text(t, dialog.backdrop, why);
        why = "unknown dialog attribute \"" + key + "\"";
        return false;
    }

    bool control_attribute(const std::vector<Token>& t, std::string& why) {
        // Nothing is added to controls in this method, so the reference stays good throughout.
        ControlSource& c = dialog.controls.back();
        const std::string& key = t[0].text;
        if (key == "rect") {
            i32 v[4];
            if (!rect4(t, v, why)) return false;
            c.x = v[0];
            c.y = v[1];
            c.w = v[2];
            c.h = v[3];
            return true;
        }
        if (key == "style") return style_value(t, 1, c.style, why);
        if (key == "colours") {
            if (t.size() != 3 || !number(t[1], c.text_colour) || !number(t[2], c.back_colour)) {
                why = "colours needs two colour ids: text back";
                return false;
            }
            return true;
        }
        if (key == "name") return one_text(t, c.name, why);
        const char* tk = text_key(c.type, image);
        // tk is tested first because comparing a std::string with a null pointer is undefined.
        if (tk && key == tk) return one_text(t, c.text, why);
        if (c.type == CONTROL_TEXT_BUTTON && key == "caption2") return one_text(t, c.text2, why);
        // Stays null unless the key suits the control's type, so "range" on an edit falls through
        // to the error. An edit's max and a scroll bar's range share value1, and the type tells
        // which is meant.
        u32* value = nullptr;
        if (c.type == CONTROL_EDIT && key == "max") value = &c.value1;
        if (c.type == CONTROL_SCROLL_BAR && key == "range") value = &c.value1;
        if (c.type == CONTROL_SCROLL_BAR && key == "page") value = &c.value2;
        if (value) {
            if (t.size() != 2 || !number(t[1], *value)) {
                why = key + " needs one number";
                return false;
            }
            return true;
        }
        why = "\"" + key + "\" is not an attribute of this control";
        return false;
    }

    DialogSource& dialog;
    bool seen_dialog = false;
    bool image = false;
    std::vector<bool> image_style;
};

// Each line's tokens to fn; blank and comment-only lines are skipped.
template <class Fn> bool for_each_line(std::string_view source, std::string& error, Fn fn) {
    return for_each_source_line(source, error, [&](std::string_view line, std::string& why) {
        std::vector<Token> t;
        // An empty line counts as success without calling fn, which is what lets the handlers read
        // t[0] unchecked.
        return tokenize(line, t, why) && (t.empty() || fn(t, why));
    });
}

bool compile_dialog(const ResSource& source, std::vector<u8>& out, std::string& error) {
    DialogSource d;
    return parse_dialog_source(source.text, d, error) && write_dialog_entry(d, out, &error);
}

bool compile_images(const ResSource& source, std::vector<u8>& out, std::string& error) {
    ImageListSource l;
    if (!parse_image_list_source(source.text, l, error)) return false;
    // The list's name comes from its file name, not its text. It has to be set after parsing,
    // because the parser starts by resetting the whole structure.
    l.name = std::filesystem::path(source.path).stem().string();
    return write_image_list_entry(l, out, &error);
}

} // namespace

// out is reset before the parser takes its reference. After a failure it holds whatever was read
// up to then.
bool parse_dialog_source(std::string_view source, DialogSource& out, std::string& error) {
    out = DialogSource();
    DialogParser p(out);
    if (!for_each_line(source, error,
                       [&](const std::vector<Token>& t, std::string& why) { return p.line(t, why); }))
        return false;
    std::string why;
    if (!p.finish(why)) {
        // A missing "dialog" block belongs to no single line, so the reason is passed on as it
        // stands.
        error = why;
        return false;
    }
    return true;
}

// "values" and "image" lines may come in any order: a later "values" replaces the earlier one,
// while images are appended in source order.
bool parse_image_list_source(std::string_view source, ImageListSource& out, std::string& error) {
    out = ImageListSource();
    return for_each_line(source, error, [&](const std::vector<Token>& t, std::string& why) {
        if (!t[0].quoted && t[0].text == "values") {
            if (t.size() != 3 || !number(t[1], out.value_a) || !number(t[2], out.value_b)) {
                why = "values needs two numbers";
                return false;
            }
            return true;
        }
        if (!t[0].quoted && t[0].text == "image") {
            ImageListItemSource it;
            // The texture has to be quoted and the position must not be, as number refuses quoted
            // tokens: image "a.tga" 0 16 puts the item at x 0, y 16.
            if (t.size() != 4 || !t[1].quoted || !number(t[2], it.x) || !number(t[3], it.y)) {
                why = "image needs a texture file in double quotes and its x y";
                return false;
            }
            it.file = t[1].text;
            out.items.push_back(std::move(it));
            return true;
        }
        why = "unknown keyword \"" + t[0].text + "\"";
        return false;
    });
}

QV_RES_ENTRY_KIND("dialog", compile_dialog);
QV_RES_ENTRY_KIND("images", compile_images);
