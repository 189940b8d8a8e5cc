// Writer of .res resource archives: named entries behind the signature and a directory that
// ends with an all-zero record.
#pragma once

#include "tools/formats/byte_writer.h"

#include <string>
#include <string_view>
#include <vector>

class cResWriter {
  public:
    // False (nothing added) for an empty name, one over 15 characters, or one that equals an
    // earlier name without regard to case.
    bool add(std::string_view name, std::vector<u8> data);
    size_t count() const { return m_entries.size(); }

    cByteWriter build() const;
    bool save(const std::string& path, std::string* error = nullptr) const;

  private:
    struct Entry {
        std::string name;
        std::vector<u8> data;
    };
    std::vector<Entry> m_entries;
};
