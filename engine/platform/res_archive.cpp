// Finding a named entry of a .res archive.
#include "engine/platform/res_archive.h"

#include "engine/platform/bin_file.h"

#include <cstring>
#include <new>

namespace {

char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The record's name (not necessarily terminated within its 16 bytes) against the wanted one.
bool name_matches(const char* record, const char* wanted) {
    // A name that fills all 16 bytes has no terminator, so the scan is bounded. Comparing lengths
    // first keeps a prefix from matching: "MENU" does not find "MENU2".
    size_t n = strnlen(record, RES_NAME_SIZE);
    if (std::strlen(wanted) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (fold(record[i]) != fold(wanted[i])) return false;
    return true;
}

} // namespace

cBinFile* res_open_entry(const char* path, const char* entry_name, u32* header_value) {
    if (!path || !entry_name) return nullptr;
    cBinFile* f = new (std::nothrow) cBinFile(path, 0);
    if (!f) return nullptr;
    if (!f->is_open()) {
        delete f;
        return nullptr;
    }
    char sig[RES_SIGNATURE_SIZE];
    if (f->read_block(sig, RES_SIGNATURE_SIZE) != RES_SIGNATURE_SIZE ||
        std::memcmp(sig, RES_SIGNATURE, RES_SIGNATURE_SIZE) != 0) {
        delete f;
        return nullptr;
    }
    u32 value = 0;
    f->read_dword(&value);
    if (header_value) *header_value = value;
    char name[RES_NAME_SIZE];
    if (f->read_block(name, RES_NAME_SIZE) != RES_NAME_SIZE) {
        delete f;
        return nullptr;
    }
    // The first record's name is already read; each pass takes its offset, then the next record's
    // name. The empty name that ends the directory is therefore noticed only after its offset is
    // read too.
    for (;;) {
        if (f->error()) break;
        u32 offset = 0;
        f->read_dword(&offset);
        if (f->error() || name[0] == 0) break;
        if (name_matches(name, entry_name)) {
            // The seek takes a signed offset, so 0x80000000 and above would turn negative. Success
            // hands f to the caller; each break leads to the delete below.
            if (offset > 0x7fffffffu || !f->seek(0, static_cast<i32>(offset))) break;
            return f;
        }
        if (f->read_block(name, RES_NAME_SIZE) != RES_NAME_SIZE) break;
    }
    delete f;
    return nullptr;
}
