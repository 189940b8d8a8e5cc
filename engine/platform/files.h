// Paths, the base directory and opening files on disk or, when missing there, in the .muk
// archive that stands in for their folder.
//
// Paths are Windows-style inside the game: '\' and '/' both separate folders, and a path is
// absolute when it starts with '\' or '/' or has ':' as its second character. The base
// directory (the working directory at the first file access) is kept with '\' separators, so
// "\home\u\data"; only the host layer (host/host_paths.h) turns paths into host paths.
#pragma once

#include "engine/platform/types.h"

#include <cstdio>
#include <string>
#include <string_view>

class cBinFile;

// The base directory, '\'-separated; null until init_base_dirs has run, empty when the working
// directory could not be read.
extern const char* g_base_dir;

// Opens a file on disk, else (read-only modes only) as an entry of the nearest existing
// <folder>.muk of its folder or of a folder above it: the nearest archive decides, even when it
// lacks the entry. Sets the binary file's range when one is given: (0, length) for a plain
// file, (offset, size) for an entry. Null when nothing was found. An entry is always "rb".
FILE* open_file(const char* path, const char* mode, cBinFile* binfile);
// open_file reporting the byte range instead of setting it on a binary file.
FILE* open_file_range(const char* path, const char* mode, u32* range_start, u32* range_size);

// 0 "rb", 1 "wb", 2 "wb+", anything else null.
const char* file_mode_string(i32 kind);

// Records the working directory as the base directory (again at every call) and makes it the
// current directory. The argument has no effect.
void init_base_dirs(const char* directory);
// Makes the base directory the current directory again.
void restore_current_dir();

bool is_absolute_path(const char* path);

// These four answer one shared buffer that each call overwrites: copy a result before calling
// another of them. Any length is allowed (the buffer grows).
// With no base directory an empty text; an absolute path unchanged; else base + '\' + path.
const char* make_absolute_path(const char* path);
// An absolute path unchanged; else the working directory + '\' + path.
const char* make_cwd_path(const char* path);
// The path relative to the base directory, compared by whole folder names without regard to
// case ('\' and '/' equal): one "..\" per base folder left unmatched, then the rest of the path.
// With no base directory, the path unchanged.
const char* make_relative_path(const char* path);
// The path made absolute (make_absolute_path), with '\' between folders, "." and ".." steps
// and repeated separators folded.
const char* normalise_path(const char* path);

// The same results as owned strings, leaving the shared buffer alone.
std::string absolute_path_of(std::string_view path);
std::string cwd_path_of(std::string_view path);
std::string relative_path_of(std::string_view path);
std::string normalised_path_of(std::string_view path);

// Replaces every '/' by '\' in place.
void to_backslashes(char* path);

// Copies the path into out (of out_size bytes) and cuts the copy at its last '/' or, when it
// has none, at its last '\'. Answers the cut position in out; without either separator (or
// when the path does not fit) out becomes empty and the answer is null.
char* dir_of_path(const char* path, char* out, size_t out_size);

// A new heap copy (free with delete[]); null for null or when memory runs out.
char* str_dup(const char* text);

// The host path of the options file, options.ini in the base directory (the working directory
// while there is none), its name matched without regard to case. Every read and write of the
// file goes through this.
std::string options_ini_path();

// Writes the value as decimal text to a key of a profile (.ini) file, the file named by a game
// path; false when the file cannot be written.
bool write_profile_int(const char* section, const char* key, i32 value, const char* ini_path);
