// Writer of .res resource archives.
#include "tools/formats/res_writer.h"
#include "engine/platform/ascii_fold.h"

#include "engine/platform/res_archive.h"

// Keeps entries in the order of adding and writes directory and data in that same order. Records
// have a fixed size, so the first data offset follows from the entry count alone. add refuses a
// name with a zero byte inside, since the stored name is padded with zeros and could not be told
// from a shorter one.
bool cResWriter::add(std::string_view name, std::vector<u8> data) {
    if (name.empty() || name.size() > RES_MAX_NAME || name.find('\0') != std::string_view::npos) return false;
    for (const Entry& e : m_entries)
        if (equal_folded(e.name, name)) return false;
    m_entries.push_back({std::string(name), std::move(data)});
    return true;
}

cByteWriter cResWriter::build() const {
    cByteWriter w;
    w.bytes(RES_SIGNATURE, RES_SIGNATURE_SIZE);
    w.u32v(0);
    // The directory, then the terminating record, then the data in the same order.
    u32 at = RES_HEADER_SIZE + RES_RECORD_SIZE * static_cast<u32>(m_entries.size() + 1);
    // Each entry moves `at` on by its size: after an entry of 10 bytes the next offset is 10
    // higher, and an empty entry shares its offset with the next.
    for (const Entry& e : m_entries) {
        w.fixed_string(e.name, RES_NAME_SIZE);
        w.u32v(at);
        at += static_cast<u32>(e.data.size());
    }
    w.fixed_string("", RES_NAME_SIZE);
    w.u32v(0);
    for (const Entry& e : m_entries) w.bytes(e.data.data(), e.data.size());
    return w;
}

bool cResWriter::save(const std::string& path, std::string* error) const {
    return build().save(path, error);
}
