// Writer of string-table entries.
#include "tools/formats/string_table_writer.h"

#include "engine/platform/bin_file.h"
#include "tools/formats/byte_writer.h"

// Collects texts in a map keyed by id, so the order of adding has no effect on the result. A
// repeated id is refused and keeps its first text. build writes the count, then the records.
bool cStringTableWriter::add(i32 id, std::string_view text) {
    if (text.size() > BINFILE_MAX_STRING || m_texts.count(id)) return false;
    m_texts.emplace(id, std::string(text));
    return true;
}

std::vector<u8> cStringTableWriter::build() const {
    cByteWriter w;
    w.u32v(static_cast<u32>(m_texts.size()));
    for (const auto& [id, text] : m_texts) { // std::map keeps signed order
        w.i32v(id);
        w.u16v(0);
        w.u16v(static_cast<u16>(text.size()));
        w.bytes(text.data(), text.size());
    }
    return w.data();
}
