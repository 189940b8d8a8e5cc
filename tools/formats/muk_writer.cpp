// Writer of .muk archives.
#include "tools/formats/muk_writer.h"

#include "engine/platform/muk_archive.h"

#include <algorithm>

// Collects named blocks of data and lays them out as header, sorted directory and data. add turns
// slashes round before it looks for duplicates, so both spellings of a path count as one name, and
// it copies the bytes. build leaves the entries untouched and can be repeated; save builds afresh
// on each call.
bool cMukWriter::add(std::string_view name, const void* data, size_t size) {
    if (name.empty() || name.size() > MUK_MAX_NAME) return false;
    std::string n(name);
    std::replace(n.begin(), n.end(), '/', '\\');
    for (const Entry& e : m_entries)
        if (muk_name_compare(e.name, n) == 0) return false;
    const u8* p = static_cast<const u8*>(data);
    m_entries.push_back({std::move(n), std::vector<u8>(p, p + size)});
    return true;
}

cByteWriter cMukWriter::build() const {
    std::vector<const Entry*> sorted;
    for (const Entry& e : m_entries) sorted.push_back(&e);
    // Only pointers are sorted: m_entries must stay in the order of adding, which fixes the data
    // order and the indices into `offsets`.
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry* a, const Entry* b) { return muk_name_compare(a->name, b->name) < 0; });

    cByteWriter w;
    // Padding the text to MUK_COUNT_OFFSET puts the entry count at exactly that offset.
    w.fixed_string("Quorvane archive", MUK_COUNT_OFFSET);
    w.u32v(static_cast<u32>(sorted.size()));
    w.u32v(0);
    w.u32v(MUK_MAGIC);
    // Records vary with the name length, so the directory is measured before the first data offset
    // can be known.
    size_t dir_size = 0;
    for (const Entry* e : sorted) dir_size += MUK_MIN_RECORD + e->name.size();
    size_t data_at = w.size() + dir_size;
    // Offsets follow the order of adding, so the data lies in the order the tool was given.
    std::vector<u32> offsets(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        offsets[i] = static_cast<u32>(data_at);
        data_at += m_entries[i].data.size();
    }
    for (const Entry* e : sorted) {
        // The pointers point into m_entries, so the subtraction gives the entry's index there.
        w.u32v(offsets[static_cast<size_t>(e - m_entries.data())]);
        w.u32v(static_cast<u32>(e->data.size()));
        w.u16v(static_cast<u16>(e->name.size()));
        w.bytes(e->name.data(), e->name.size());
    }
    for (const Entry& e : m_entries) w.bytes(e.data.data(), e.data.size());
    return w;
}

bool cMukWriter::save(const std::string& path, std::string* error) const {
    return build().save(path, error);
}
