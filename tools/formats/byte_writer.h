// Little-endian byte buffer that every format writer builds its file in.
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <string_view>
#include <vector>

class cByteWriter {
  public:
    void u8v(u8 v) { m_bytes.push_back(v); }
    void u16v(u16 v);
    void u32v(u32 v);
    void i32v(i32 v) { u32v(static_cast<u32>(v)); }
    void f32v(f32 v);
    void bytes(const void* data, size_t size);
    // Exactly `size` bytes: the text, cut or zero-padded.
    void fixed_string(std::string_view text, size_t size);
    // Overwrites four bytes already written, for sizes and offsets known only later.
    void patch_u32(size_t at, u32 v);

    size_t size() const { return m_bytes.size(); }
    const std::vector<u8>& data() const { return m_bytes; }
    // Writes the buffer to a file; false (and the reason in `error`) when it cannot.
    bool save(const std::string& path, std::string* error = nullptr) const;

  private:
    std::vector<u8> m_bytes;
};
