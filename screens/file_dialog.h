// The file dialog, built in code: a name field, the files of the current folder that match the
// filter, and its subfolders. The player types a name (Enter accepts at once), a folder to go
// into, or a wildcard pattern that becomes the filter; names are used exactly as they are on
// disk, '/' and '\' both separate folders. The dialog keeps its own current folder, so the
// program's working directory, which the game's data is read from, never changes.
#pragma once

#include "gui/dialog.h"

#include <string>
#include <vector>

constexpr i32 FILE_DIALOG_SAVE = 0;
constexpr i32 FILE_DIALOG_LOAD = 1;

constexpr i32 FILE_DIALOG_ACCEPT = 1;
constexpr i32 FILE_DIALOG_CANCEL = 2;
constexpr i32 FILE_DIALOG_NAME = 101;
constexpr i32 FILE_DIALOG_FILES = 102;
constexpr i32 FILE_DIALOG_FOLDERS = 103;
constexpr i32 FILE_DIALOG_NAME_LABEL = 29000;
constexpr i32 FILE_DIALOG_FILES_LABEL = 29001;
constexpr i32 FILE_DIALOG_FOLDERS_LABEL = 29002;
constexpr i32 FILE_DIALOG_W = 576;
constexpr i32 FILE_DIALOG_H = 336;
constexpr i32 FILE_DIALOG_NAME_MAX = 128; // characters the name field holds
// The longest filter: a longer wildcard name is refused with a notice, and a caller's longer
// filter is cut to this.
constexpr size_t FILE_DIALOG_FILTER_MAX = 15;

extern std::string g_file_dialog_filter; // not reset: kept until the next opening
extern std::string g_file_dialog_dir;    // not reset: the folder the player reached, absolute
extern i32 g_file_dialog_mode;           // not reset: set whenever the dialog opens

// A typed path completed and split: '\' turned into '/'; a folder (named whole, when
// check_directory is set) or a text ending in '/' gets "/" and the filter. dir is the text
// before the last '/' ("/" for a name at the root), name the rest, kept whole.
struct FileDialogPath {
    std::string text; // the completed text
    std::string dir;
    std::string name;
    bool has_wildcard = false;
};
FileDialogPath file_dialog_complete_path(const std::string& typed, bool check_directory);
// The caller's filter as the dialog uses it: one without '*' or '?' becomes "*" and its part
// from the first '.' on ("*.*" without a '.'); then at most FILE_DIALOG_FILTER_MAX characters.
std::string file_dialog_filter_of(const std::string& filter);
// The filter's extension from its first '.', or empty when it has none or it holds a wildcard.
std::string file_dialog_extension();
// The names in g_file_dialog_dir, sorted without regard to case, exactly as on disk: the files
// that match the pattern (without regard to case; "*.*" is every file), or the folders with ".."
// (not at the root) and without ".".
std::vector<std::string> file_dialog_list_dir(const std::string& pattern, bool files);
void file_dialog_fill_lists(cDialog* dialog);
// The accept of the name field (its Enter or button 1): see file_dialog.cpp.
void file_dialog_accept(cDialog* dialog);

// The dialog with its controls, for g_file_dialog_mode; the caller runs it with FileDialogProc.
cDialog* new_file_dialog(cWindow* parent);
// Runs the dialog; out_name gets the name field's text made absolute against the dialog's folder
// and normalised. In save mode an accepted name of an existing file asks whether to replace it,
// and the answer is the result; otherwise true when accepted.
bool run_file_dialog(cWindow* parent, const char* filter, std::string* out_name, i32 mode);
bool FileDialogProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
