// The SQL text that selects and orders the results list. Built from numbers
// only (question numbers, subject code), so no outside text reaches it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pingfen::results {

struct ListQueryOptions {
  bool subjective_mode = false;
  bool subjective_only = true;
  std::vector<std::int16_t> question_filter;  // empty: the whole paper
  bool is_operation = false;                  // parameter file IsOperation
  std::int32_t subject_code = 0;              // parameter file SubjectCode
};

// A filter without any number above 0 lists the whole paper (there is no
// usable alternative to select by).
std::string ListQuery(const ListQueryOptions& options);

}  // namespace pingfen::results
