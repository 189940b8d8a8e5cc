// The host side of file access. The game speaks Windows-style paths ('\' and '/' both separate
// folders, letters in any case); only here do they become host paths: '\' turns into '/', a
// leading drive "X:" stands for the root, and each folder and file name is matched without
// regard to case (the exact name first, then the folder's cached listing).
#pragma once

#include <cstdio>
#include <string>

// The host path a game path names. A name that matches nothing is kept as given, so a file
// about to be created keeps its spelling; a name that matches an existing entry in another case
// takes that entry's spelling. Relative paths are taken from the process's working directory.
// missing (when given) tells whether some folder or file of the path does not exist.
std::string host_resolve_path(const char* path, bool* missing = nullptr);

// fopen through host_resolve_path; null for directories (and whatever fopen refuses). A read
// of a path that resolution already found missing fails without asking the host again.
// size (when given) receives the file's length in bytes, from the same look at the file.
FILE* host_fopen(const char* path, const char* mode, unsigned long long* size = nullptr);

// Whether an fopen mode only reads ("r", "rb"; not "r+", "w" or "a").
bool host_read_only_mode(const char* mode);

bool host_is_file(const char* path);
bool host_is_dir(const char* path);

// The working directory in the game's form: '\' between folders ("\home\u\data"); empty when
// it cannot be read.
std::string host_current_dir();
// Changes the working directory to a game path; false when the host refuses.
bool host_set_current_dir(const char* path);

// Drops every cached folder listing (they also refresh themselves when a folder changes).
void host_forget_listings();
