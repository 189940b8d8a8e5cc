// The generated header of a dialog's control ids.
#include "tools/rescomp/dialog_ids.h"

#include <cctype>
#include <map>

namespace {
// Turns a dialog's named controls into the text of a C++ header: one constant per control, then a
// table of ids and types and its row count. identifier maps a name onto upper-case letters, digits
// and '_', and dialog_ids_header puts the dialog's own prefix in front. One loop fills constants
// and rows together, so both follow source order. out is written only on success.
std::string identifier(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += std::isalnum(c) ? char(std::toupper(c)) : '_';
    return out;
}
} // namespace

bool dialog_ids_header(const DialogSource& dialog, const std::string& dialog_name, std::string& out,
                       std::string& error) {
    std::string prefix = identifier(dialog_name);
    // A digit cannot open an identifier, so "3dview" is refused. Control names may start with one,
    // since the prefix stands before them.
    if (prefix.empty() || std::isdigit(static_cast<unsigned char>(prefix[0]))) {
        error = "the dialog name \"" + dialog_name + "\" makes no identifier";
        return false;
    }
    // The table's own names are taken: no control may make them.
    const std::string table = prefix + "_CONTROL_TABLE", count = prefix + "_CONTROL_COUNT";
    // A marker known by its address, not its contents, that tells a clash with the table's names
    // from one between two controls.
    const ControlSource reserved{};
    std::map<std::string, const ControlSource*> seen{{table, &reserved}, {count, &reserved}};
    std::string body, rows;
    int named = 0;
    for (const ControlSource& c : dialog.controls) {
        if (c.name.empty()) continue;
        // Different names can meet here: in the dialog "login", "ok-button" and "ok button" both
        // make LOGIN_OK_BUTTON. That is why the finished name is what gets looked up.
        std::string id = prefix + "_" + identifier(c.name);
        if (auto it = seen.find(id); it != seen.end()) {
            error = it->second == &reserved
                        ? "control " + std::to_string(c.id) + " makes the table's name " + id
                        : "controls " + std::to_string(it->second->id) + " and " + std::to_string(c.id) +
                              " both make the name " + id;
            return false;
        }
        seen.emplace(id, &c);
        body += "constexpr int " + id + " = " + std::to_string(c.id) + ";\n";
        rows += "    {" + id + ", " + std::to_string(c.type) + "},\n";
        ++named;
    }
    // The table lets a test hold the built entry to every constant: each id with the control type
    // of the entry it names.
    body += "\n// Every named control as {id, control type of the entry: 1 text button, 2 static (an\n"
            "// image with style 0x01), 3 edit, 4 scroll bar, 5 list box, 6 image button, 7 3D button,\n"
            "// 8 drop-down}.\n";
    // C++ has no arrays of length zero, so a dialog without named controls gets one zeroed row,
    // and the count of 0 tells readers to skip it.
    body += named ? "inline constexpr int " + table + "[][2] = {\n" + rows + "};\n"
                  : "inline constexpr int " + table + "[1][2] = {};\n";
    body += "inline constexpr int " + count + " = " + std::to_string(named) + ";\n";
    out = "// Control ids of the dialog " + dialog_name +
          ", written by rescomp from its source.\n#pragma once\n";
    if (!body.empty()) out += "\n" + body;
    return true;
}
