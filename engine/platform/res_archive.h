// .res resource archives: a 60-byte signature, a u32 the readers ignore, then 20-byte
// directory records {16-byte zero-padded name, u32 offset of the entry's data from the file
// start} up to a record whose name begins with a zero byte. Entry lengths are not stored: each
// entry's own format (string table, dialog, image list) says where it ends.
#pragma once

#include "engine/platform/types.h"

class cBinFile;

// Our archives' identification line: 59 printable characters and the byte 0x1A. Every archive
// the game reads carries exactly these 60 bytes; the writers take them from here.
inline constexpr u32 RES_SIGNATURE_SIZE = 60;
inline constexpr char RES_SIGNATURE[RES_SIGNATURE_SIZE + 1] =
    "Quorvane resource archive; v1: dialogs, image lists, texts.\x1a";
static_assert(sizeof(RES_SIGNATURE) == RES_SIGNATURE_SIZE + 1, "59 characters, 0x1A and the terminator");

inline constexpr u32 RES_HEADER_SIZE = RES_SIGNATURE_SIZE + 4;
inline constexpr u32 RES_RECORD_SIZE = 20;
inline constexpr u32 RES_NAME_SIZE = 16;
// Names leave room for at least one zero byte in their 16.
inline constexpr u32 RES_MAX_NAME = 15;

// Opens the archive (mode "rb", so it may itself come from a .muk archive), checks the
// signature, stores the u32 after it in *header_value (when given) and finds the entry by name
// without regard to case. The answer is positioned at the entry's data and owned by the caller
// (delete it); null for a missing archive, a wrong signature or a missing entry.
cBinFile* res_open_entry(const char* path, const char* entry_name, u32* header_value);
