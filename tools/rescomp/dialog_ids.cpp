// The generated header of a dialog's control ids.
#include "tools/rescomp/dialog_ids.h"

#include <cctype>
#include <map>

namespace {
std::string identifier(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += std::isalnum(c) ? char(std::toupper(c)) : '_';
    return out;
}
} // namespace

bool dialog_ids_header(const DialogSource& dialog, const std::string& dialog_name, std::string& out,
                       std::string& error) {
    std::string prefix = identifier(dialog_name);
    if (prefix.empty() || std::isdigit(static_cast<unsigned char>(prefix[0]))) {
        error = "the dialog name \"" + dialog_name + "\" makes no identifier";
        return false;
    }
    std::map<std::string, const ControlSource*> seen;
    std::string body;
    for (const ControlSource& c : dialog.controls) {
        if (c.name.empty()) continue;
        std::string id = prefix + "_" + identifier(c.name);
        if (auto it = seen.find(id); it != seen.end()) {
            error = "controls " + std::to_string(it->second->id) + " and " + std::to_string(c.id) +
                    " both make the name " + id;
            return false;
        }
        seen.emplace(id, &c);
        body += "constexpr int " + id + " = " + std::to_string(c.id) + ";\n";
    }
    out = "// Control ids of the dialog " + dialog_name +
          ", written by rescomp from its source.\n#pragma once\n";
    if (!body.empty()) out += "\n" + body;
    return true;
}
