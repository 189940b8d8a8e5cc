// Little-endian byte buffer shared by the format writers.
#include "tools/formats/byte_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Collects a file in memory, low byte first whatever the host's byte order, so that offsets can be
// patched before save writes it all at once.
void cByteWriter::u16v(u16 v) {
    m_bytes.push_back(static_cast<u8>(v));
    m_bytes.push_back(static_cast<u8>(v >> 8));
}

void cByteWriter::u32v(u32 v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<u8>(v >> (8 * i)));
}

// Copies the bit pattern, without converting the value.
void cByteWriter::f32v(f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32v(bits);
}

void cByteWriter::bytes(const void* data, size_t size) {
    const u8* p = static_cast<const u8*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

// Pads with zeros or cuts to exactly size bytes; text that fills the field gets no terminator.
void cByteWriter::fixed_string(std::string_view text, size_t size) {
    size_t n = text.size() < size ? text.size() : size;
    bytes(text.data(), n);
    m_bytes.insert(m_bytes.end(), size - n, 0);
}

// Overwrites bytes already written; an offset without four bytes after it is ignored.
void cByteWriter::patch_u32(size_t at, u32 v) {
    if (at + 4 > m_bytes.size()) return;
    for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<u8>(v >> (8 * i));
}

bool cByteWriter::save(const std::string& path, std::string* error) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(m_bytes.data(), 1, m_bytes.size(), f) == m_bytes.size();
    // Closing flushes buffered data, so it can fail too, and it must run even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok && error) *error = path + ": write failed";
    return ok;
}
