// The readers' table of the run formats of one document: a record per
// distinct format, which every run formatted alike shares.
#pragma once

#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>

#include "office/document.h"

namespace pingfen::office {

// The markup of an element and all below it (names, attributes and texts),
// added to `key`: two property elements with one key read the same, so the
// readers read a format once for each such key (a body repeats a few).
void AppendMarkupKey(pugi::xml_node node, std::string* key);

class RunFormats {
 public:
  // The record equal to `format`; `added` says whether it is new (the
  // reader's budget pays for it then).
  std::shared_ptr<const RunFormat> Share(const RunFormat& format, bool* added);

 private:
  std::unordered_multimap<std::size_t, std::shared_ptr<const RunFormat>> by_hash_;
  std::shared_ptr<const RunFormat> last_;  // runs come in rows of one format
  std::size_t last_hash_ = 0;
};

}  // namespace pingfen::office
