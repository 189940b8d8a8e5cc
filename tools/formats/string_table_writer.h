// Writer of string-table entries for .res archives: records sorted by signed id.
#pragma once

#include "engine/platform/types.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class cStringTableWriter {
  public:
    // False (nothing added) for an id already present or a text over 64000 bytes.
    bool add(i32 id, std::string_view text);
    size_t count() const { return m_texts.size(); }
    std::vector<u8> build() const;

  private:
    std::map<i32, std::string> m_texts;
};
