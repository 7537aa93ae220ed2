// Variants of the fixture documents for the --derive tests: a fixture with
// a few of its parts' texts replaced, the pair (edited, fixture) differing
// by exactly the edits undone.
#pragma once

#include <string>
#include <vector>

#include "office/testing/zip_builder.h"

namespace pingfen::office::testing {

struct Edit {
  std::string part;  // the entry in the package ("word/document.xml")
  std::string from, to;
};

// The fixture's bytes with every occurrence of each edit's `from` in its
// part replaced by `to`, and the `added` entries after the rest; throws
// when an edit finds nothing to replace.
std::string EditedFixture(const std::string& name, const std::vector<Edit>& edits,
                          const Entries& added = {});

}  // namespace pingfen::office::testing
