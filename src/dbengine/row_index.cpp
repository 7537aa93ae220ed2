/*
 * Builds a map from whole numbers to row positions in one walk over a record set, then answers
 * lookups from that map alone. MatchedNumber decides which stored values count as a number, and
 * rows it rejects are left out. The positions describe the set as it was walked; later edits do
 * not reach the map.
 */
#include "dbengine/row_index.h"

#include <cmath>
#include <limits>
#include <string>

#include "textnum/error.h"

namespace pingfen::db {

std::optional<std::int64_t> MatchedNumber(const Value& value) {
  const auto& raw = value.raw();
  if (const auto* integer = std::get_if<std::int64_t>(&raw)) return *integer;
  if (const auto* real = std::get_if<double>(&raw)) {
    // 2^63 is the first double beyond the integers.
    constexpr double kLimit = 9223372036854775808.0;
    // NaN fails the first test and infinity the second, so the cast sees only values that fit. 3.0
    // gives 3, 3.5 nothing.
    if (std::trunc(*real) != *real || !(std::fabs(*real) < kLimit)) return std::nullopt;
    return static_cast<std::int64_t>(*real);
  }
  if (const auto* text = std::get_if<std::string>(&raw)) {
    // A TEXT column compares the number's text: "3" is found by 3, "03" and
    // " 3" are not.
    if (text->empty() || text->size() > 20) return std::nullopt;
    std::size_t digits = (*text)[0] == '-' ? 1 : 0;
    if (digits == text->size()) return std::nullopt;
    for (std::size_t i = digits; i < text->size(); ++i) {
      if ((*text)[i] < '0' || (*text)[i] > '9') return std::nullopt;
    }
    try {
      const long long number = std::stoll(*text);
      // The round trip rejects other spellings: "03" reads as 3 but prints as "3", and "-0" prints
      // as "0".
      if (std::to_string(number) == *text) return number;
    } catch (const std::out_of_range&) {
    }
  }
  return std::nullopt;
}

RowsByNumber::RowsByNumber(Recordset& rows, std::string_view field) {
  if (!rows.HasField(field)) {
    textnum::Fail(textnum::err::kItemNotFound,
                  "在此集合中找不到项目。(" + std::string(field) + ")");
  }
  // MoveFirst would raise an error on an empty set.
  if (rows.RecordCount() == 0) return;
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    if (const auto number = MatchedNumber(rows.Get(field))) {
      positions_[*number].push_back(rows.AbsolutePosition());
    }
  }
  rows.MoveFirst();
}

const std::vector<long>& RowsByNumber::Find(std::int64_t number) const {
  // Shared empty list, so that a reference can be returned for an unknown number.
  static const std::vector<long> kNone;
  const auto found = positions_.find(number);
  return found == positions_.end() ? kNone : found->second;
}

std::optional<long> RowsByNumber::First(std::int64_t number) const {
  const std::vector<long>& found = Find(number);
  if (found.empty()) return std::nullopt;
  return found.front();
}

}  // namespace pingfen::db
