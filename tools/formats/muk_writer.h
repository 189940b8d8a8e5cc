// Writer of .muk archives: entries are named by their path below the archive's folder ('/' is
// stored as '\') and written sorted the way the reader's binary search expects.
#pragma once

#include "tools/formats/byte_writer.h"

#include <string>
#include <string_view>
#include <vector>

class cMukWriter {
  public:
    // False (nothing added) for an empty name, a name over 64000 bytes, or one that equals an
    // earlier name without regard to case.
    bool add(std::string_view name, const void* data, size_t size);
    bool add(std::string_view name, std::string_view data) { return add(name, data.data(), data.size()); }
    size_t count() const { return m_entries.size(); }

    // Header, sorted directory, then the data in the order the entries were added.
    cByteWriter build() const;
    bool save(const std::string& path, std::string* error = nullptr) const;

  private:
    struct Entry {
        std::string name;
        std::vector<u8> data;
    };
    std::vector<Entry> m_entries;
};
