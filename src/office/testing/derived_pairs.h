// --derive round trips on a pair of documents: the answer is a fixture,
// the original the fixture with a known list of edits undone. The derived
// list must name exactly the edits, in the document's order; the answer
// passes every check and the original none.
#pragma once

#include <string>
#include <vector>

#include "office/testing/zip_edit.h"

namespace pingfen::office::testing {

void ExpectDerivedPair(const std::string& fixture, const std::vector<Edit>& undone,
                       const std::vector<std::string>& checks);

}  // namespace pingfen::office::testing
