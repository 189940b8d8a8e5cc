// The file dialog: its controls, the completion of typed paths, the folder listings, the accept
// rules and the run.
#include "screens/file_dialog.h"

#include "engine/platform/colour.h"
#include "engine/platform/list.h"
#include "engine/render/display.h"
#include "gui/dispatch.h"
#include "gui/edit.h"
#include "gui/font.h"
#include "gui/list_box.h"
#include "gui/static.h"
#include "gui/text_button.h"
#include "world/world_services.h"

#include "strings/windowmess_ids.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <strings.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

std::string g_file_dialog_filter = "*.*";
std::string g_file_dialog_dir;
i32 g_file_dialog_mode = FILE_DIALOG_LOAD;

namespace {

constexpr i32 DIALOG_Y = 48;
const Vector3 PAINT_COLOUR(0.25f, 0.25f, 0.25f);

std::string win_text(i32 id) {
    const char* t = window_message_text(static_cast<u32>(id));
    return t ? t : "";
}

bool has_wildcard(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// The dialog's folder: the one the player reached last, else the working directory.
fs::path current_dir() {
    std::error_code ec;
    if (!g_file_dialog_dir.empty() && fs::is_directory(g_file_dialog_dir, ec)) return g_file_dialog_dir;
    fs::path cwd = fs::current_path(ec);
    g_file_dialog_dir = ec ? std::string("/") : cwd.string();
    return g_file_dialog_dir;
}

fs::path resolve(const std::string& path) {
    fs::path p(path);
    return (p.is_absolute() ? p : current_dir() / p).lexically_normal();
}

// A failed change leaves the folder as it was.
bool change_dir(const std::string& path) {
    std::error_code ec;
    fs::path p = resolve(path);
    if (!fs::is_directory(p, ec)) return false;
    std::string s = p.string();
    // lexically_normal keeps a trailing '/' after ".."; the folder is stored without one.
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    g_file_dialog_dir = s;
    return true;
}

bool is_file(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(resolve(name), ec);
}

bool is_dir(const std::string& name) {
    std::error_code ec;
    return fs::is_directory(resolve(name), ec);
}

// Whether a file of the name may be written there: made and removed again. O_EXCL, since the
// name was found missing: a file that appeared meanwhile is not the test's to delete.
bool can_create(const std::string& name) {
    const std::string p = resolve(name).string();
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(p.c_str());
    return true;
}

cList* to_list(const std::vector<std::string>& names) {
    cList* l = new cList();
    for (const std::string& n : names)
        if (!l->append_copy(n.c_str(), n.size() + 1)) break;
    return l;
}

void end_with(cDialog* dialog, const std::string& name) {
    dialog->set_text(FILE_DIALOG_NAME, name.c_str());
    dialog->end_dialog(1);
}

void show_not_found() {
    world_message_box(MSGBOX_OK, -1, win_text(WINMSG_FILE_NOT_FOUND).c_str());
}

// A wildcard name becomes the filter, unless it is longer than the filter may be.
bool take_filter(const std::string& name) {
    if (name.size() > FILE_DIALOG_FILTER_MAX) {
        world_message_box(MSGBOX_OK, -1, win_text(WINMSG_FILTER_TOO_LONG).c_str());
        return false;
    }
    g_file_dialog_filter = name;
    return true;
}

void refill(cDialog* dialog) {
    file_dialog_fill_lists(dialog);
    dialog->set_text(FILE_DIALOG_NAME, g_file_dialog_filter.c_str());
}

std::string list_entry(cDialog* dialog, i32 id, intptr_t row) {
    cListBox* box = dialog->list(id);
    const char* t = box ? box->item_text(static_cast<i32>(row)) : nullptr;
    return t ? t : "";
}

// The field's wildcard name, when it holds one, becomes the filter before a folder is chosen.
void filter_from_field(cDialog* dialog) {
    const FileDialogPath c = file_dialog_complete_path(dialog->text(FILE_DIALOG_NAME), false);
    if (c.has_wildcard && c.name.size() <= FILE_DIALOG_FILTER_MAX) g_file_dialog_filter = c.name;
}

void draw_folder(cDialog* dialog) {
    if (!g_gui_font) return;
    const std::string dir = current_dir().string();
    const Vector3 back = dialog->back_colour;
    g_gui_font->draw_text(dialog->screen_rect.left + 16, dialog->screen_rect.top + 40, dir.c_str(), 544,
                          &g_cyan, &back, &g_cyan, TEXT_BOX);
}

} // namespace

FileDialogPath file_dialog_complete_path(const std::string& typed, bool check_directory) {
    FileDialogPath out;
    out.text = typed;
    std::replace(out.text.begin(), out.text.end(), '\\', '/');
    const bool ends_in_slash = !out.text.empty() && out.text.back() == '/';
    if (ends_in_slash || (check_directory && !out.text.empty() && is_dir(out.text))) {
        if (!ends_in_slash) out.text += '/';
        out.text += g_file_dialog_filter;
    }
    const size_t slash = out.text.rfind('/');
    if (slash == std::string::npos) {
        out.name = out.text;
    } else {
        out.dir = slash == 0 ? std::string("/") : out.text.substr(0, slash);
        out.name = out.text.substr(slash + 1);
    }
    out.has_wildcard = has_wildcard(out.name);
    return out;
}

std::string file_dialog_filter_of(const std::string& filter) {
    std::string f = filter;
    if (!has_wildcard(f)) {
        const size_t dot = f.find('.');
        f = dot == std::string::npos ? std::string("*.*") : "*" + f.substr(dot);
    }
    if (f.size() > FILE_DIALOG_FILTER_MAX) f.resize(FILE_DIALOG_FILTER_MAX);
    return f;
}

std::string file_dialog_extension() {
    const size_t dot = g_file_dialog_filter.find('.');
    if (dot == std::string::npos) return {};
    std::string ext = g_file_dialog_filter.substr(dot);
    return has_wildcard(ext) || ext.size() < 2 ? std::string() : ext;
}

std::vector<std::string> file_dialog_list_dir(const std::string& pattern, bool files) {
    std::vector<std::string> names;
    const fs::path dir = current_dir();
    // "*.*" names every file, as it does on the systems the pattern comes from.
    const std::string glob = pattern == "*.*" ? std::string("*") : pattern;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const bool folder = it->is_directory(kind);
        const std::string name = it->path().filename().string();
        if (files) {
            if (!folder && fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(name);
        } else if (folder) {
            names.push_back(name);
        }
    }
    if (!files && dir.has_relative_path()) names.push_back("..");
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

void file_dialog_fill_lists(cDialog* dialog) {
    dialog->set_list(FILE_DIALOG_FILES, to_list(file_dialog_list_dir(g_file_dialog_filter, true)));
    dialog->set_list(FILE_DIALOG_FOLDERS, to_list(file_dialog_list_dir("*.*", false)));
}

// Accepting: a folder part is gone into first; a wildcard name becomes the filter; an existing
// folder is gone into; an existing file (as typed, else with the filter's extension when the
// name has none) ends the dialog. Otherwise loading says the file is not there, and saving adds
// the extension to a name without one and ends the dialog when such a file can be made.
void file_dialog_accept(cDialog* dialog) {
    const FileDialogPath c = file_dialog_complete_path(dialog->text(FILE_DIALOG_NAME), true);
    if (!c.dir.empty()) {
        if (!change_dir(c.dir)) {
            // The name would be looked for in the wrong folder: the folder is not there.
            dialog->set_text(FILE_DIALOG_NAME, c.text.c_str());
            if (g_file_dialog_mode == FILE_DIALOG_LOAD) show_not_found();
            return;
        }
        file_dialog_fill_lists(dialog);
    }
    if (c.has_wildcard) {
        if (take_filter(c.name))
            refill(dialog);
        else
            dialog->set_text(FILE_DIALOG_NAME, c.name.c_str());
        return;
    }
    if (c.name.empty() || c.name == "." || c.name == "..") {
        if (c.name == ".." && change_dir("..")) file_dialog_fill_lists(dialog);
        dialog->set_text(FILE_DIALOG_NAME, g_file_dialog_filter.c_str());
        return;
    }
    if (is_dir(c.name)) {
        if (change_dir(c.name)) file_dialog_fill_lists(dialog);
        dialog->set_text(FILE_DIALOG_NAME, g_file_dialog_filter.c_str());
        return;
    }
    if (is_file(c.name)) {
        end_with(dialog, c.name);
        return;
    }
    dialog->set_text(FILE_DIALOG_NAME, c.name.c_str());
    const std::string ext = file_dialog_extension();
    const bool bare = c.name.find('.') == std::string::npos && !ext.empty();
    if (bare && is_file(c.name + ext)) {
        end_with(dialog, c.name + ext);
        return;
    }
    if (g_file_dialog_mode == FILE_DIALOG_LOAD) {
        show_not_found();
        return;
    }
    const std::string name = bare ? c.name + ext : c.name;
    dialog->set_text(FILE_DIALOG_NAME, name.c_str());
    // A name that cannot be written keeps the dialog open.
    if (can_create(name)) dialog->end_dialog(1);
}

cDialog* new_file_dialog(cWindow* parent) {
    const i32 screen_w = g_root_window ? g_root_window->w : 800;
    // The dialog back colour of the toolkit is a dark grey (0.1); the dialog paints its own.
    const Vector3 back(0.1f, 0.1f, 0.1f);
    auto* d = new cDialog(parent, 1, (screen_w - FILE_DIALOG_W) / 2, DIALOG_Y, FILE_DIALOG_W, FILE_DIALOG_H,
                          0, g_cyan, back);
    // The name field first: the dialog opens with the keyboard there.
    auto* name = new cEdit(d, FILE_DIALOG_NAME, 160, 16, 384, 16, 0x10, g_cyan, back, FILE_DIALOG_NAME_MAX);
    auto* files = new cListBox(d, FILE_DIALOG_FILES, 16, 80, 256, 144, 0, g_cyan, g_no_colour, nullptr);
    auto* folders = new cListBox(d, FILE_DIALOG_FOLDERS, 288, 80, 256, 144, 0, g_cyan, g_no_colour, nullptr);
    name->hotkey_char = 'F';
    files->hotkey_char = 'L';
    folders->hotkey_char = 'D';
    d->add_control(name);
    d->add_control(files);
    d->add_control(folders);
    d->add_control(new cTextButton(d, FILE_DIALOG_ACCEPT, 112, 256, 96, 16, 0, g_cyan, back,
                                   win_text(WINMSG_OK).c_str()));
    d->add_control(new cTextButton(d, FILE_DIALOG_CANCEL, 336, 256, 128, 16, 0, g_cyan, back,
                                   win_text(WINMSG_CANCEL).c_str()));
    d->add_control(new cStatic(d, FILE_DIALOG_NAME_LABEL, 16, 16, 128, 16, 0x40, g_cyan, g_no_colour,
                               win_text(WINMSG_FILE_NAME).c_str()));
    d->add_control(new cStatic(d, FILE_DIALOG_FILES_LABEL, 16, 64, 160, 16, 0x40, g_cyan, g_no_colour,
                               win_text(WINMSG_FILES).c_str()));
    d->add_control(new cStatic(d, FILE_DIALOG_FOLDERS_LABEL, 288, 64, 208, 16, 0x40, g_cyan, g_no_colour,
                               win_text(WINMSG_FOLDERS).c_str()));
    return d;
}

bool FileDialogProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_INIT:
            file_dialog_fill_lists(dialog);
            return true;
        case GWM_PAINT:
            if (g_display) g_display->fill_rect(&dialog->screen_rect, &PAINT_COLOUR);
            return true;
        case GWM_PAINT_OVER:
            draw_folder(dialog);
            return true;
        case GWM_CHANGED:
            if (p1 == FILE_DIALOG_FILES) {
                dialog->set_text(FILE_DIALOG_NAME, list_entry(dialog, FILE_DIALOG_FILES, p2).c_str());
                return true;
            }
            if (p1 == FILE_DIALOG_FOLDERS) {
                filter_from_field(dialog);
                const std::string entry = list_entry(dialog, FILE_DIALOG_FOLDERS, p2);
                if (!entry.empty())
                    dialog->set_text(FILE_DIALOG_NAME, (entry + "/" + g_file_dialog_filter).c_str());
                return true;
            }
            return false;
        case GWM_SELECT:
            switch (p1) {
                case FILE_DIALOG_ACCEPT:
                case FILE_DIALOG_NAME:
                    file_dialog_accept(dialog);
                    return true;
                case FILE_DIALOG_CANCEL:
                    dialog->end_dialog(0);
                    return true;
                case FILE_DIALOG_FILES: {
                    const std::string entry = list_entry(dialog, FILE_DIALOG_FILES, p2);
                    if (!entry.empty()) end_with(dialog, entry);
                    return true;
                }
                case FILE_DIALOG_FOLDERS: {
                    filter_from_field(dialog);
                    const std::string entry = list_entry(dialog, FILE_DIALOG_FOLDERS, p2);
                    if (!entry.empty()) change_dir(entry);
                    refill(dialog);
                    return true;
                }
                default:
                    return false;
            }
        default:
            return false;
    }
}

bool run_file_dialog(cWindow* parent, const char* filter, std::string* out_name, i32 mode) {
    g_file_dialog_mode = mode == FILE_DIALOG_SAVE ? FILE_DIALOG_SAVE : FILE_DIALOG_LOAD;
    const std::string given = filter ? filter : "";
    g_file_dialog_filter = file_dialog_filter_of(given);
    cDialog* dialog = new_file_dialog(parent);
    dialog->set_text(FILE_DIALOG_NAME, given.c_str());
    // A filter with a folder in it goes into that folder and keeps the rest as the filter.
    if (given.find_first_of("/\\") != std::string::npos) file_dialog_accept(dialog);
    i32 result = dialog->result == GUI_LOOP_RUNNING ? dialog->run_modal(FileDialogProc) : dialog->result;
    const std::string name = dialog->text(FILE_DIALOG_NAME);
    delete dialog;
    const std::string path = resolve(name).string();
    if (out_name) *out_name = path;
    if (result == 1 && g_file_dialog_mode == FILE_DIALOG_SAVE && is_file(name)) {
        std::string question = win_text(WINMSG_REPLACE_FILE);
        const size_t at = question.find("%s");
        if (at != std::string::npos) question.replace(at, 2, path);
        return world_message_box(MSGBOX_YES_NO, -1, question.c_str()) == 1;
    }
    return result == 1;
}
