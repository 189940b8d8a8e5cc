// Profile (.ini) files read and written the way the Windows private-profile calls do it:
// "[Section]" headers and "key=value" lines, names compared without regard to ASCII case,
// keys and values trimmed of blanks, the first matching section and key win, lines starting
// with ';' are comments. Writes change or add one line and keep every other byte of the file;
// they go to a temporary file renamed over the old one, so a failed write leaves it intact.
// Paths are ordinary host paths.
#pragma once

#include "engine/platform/types.h"

// Copies the value of section/key (or def, trailing blanks removed, when the file, the section
// or the key is missing; null def means "") into out and answers the number of bytes copied,
// the terminator excluded. A value wrapped in a matching pair of ' or " loses the pair. Longer
// values are cut to out_size - 1 bytes. out is always terminated unless out_size is 0 (then
// nothing is written and the answer is 0).
u32 profile_get_string(const char* section, const char* key, const char* def, char* out, u32 out_size,
                       const char* path);

// The value of section/key as an integer, def when the key is missing or its value is empty.
// Parsing follows the Windows call: leading blanks, an optional sign, an optional 0x, 0o or 0b
// prefix, then digits up to the first other character (none gives 0); the number wraps modulo
// 2^32. Only the first 29 characters of the value are read.
i32 profile_get_int(const char* section, const char* key, i32 def, const char* path);

// Sets section/key to value, adding the key at the end of its section, the section at the end
// of the file and the file itself when missing. A null value removes the key; a null key removes
// the whole section. False when the file cannot be read or replaced, when section is null, or
// when a name or value would break the line structure (line breaks, '=' in the key, ']' in the
// section name).
bool profile_write_string(const char* section, const char* key, const char* value, const char* path);
