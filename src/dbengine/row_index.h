// Finding rows by a whole number (a question number, a type number) without
// a query per number. The shell's tables carry no index, so each
// "where i_questionno=?" scans the whole table: asked once per question, a
// paper of n questions costs n scans. Reading the table once and finding
// the rows here keeps the cost linear and leaves the files as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dbengine/database.h"

namespace pingfen::db {

// The whole number n for which "field = n" (n bound as an integer) finds
// this stored value in an INTEGER or TEXT column: an integer, a real without
// a fraction, or the plain decimal text of an integer. nullopt for Null,
// fractions, other text and binary values, which no such condition finds.
std::optional<std::int64_t> MatchedNumber(const Value& value);

// The positions (Recordset::AbsolutePosition) of a record set's rows by the
// whole number in one of its fields, in row order: what "field = n" would
// select, in the order it would select it.
class RowsByNumber {
 public:
  // Walks every row of `rows` once (3265 when the field is unknown); the
  // set is left on its first row.
  RowsByNumber(Recordset& rows, std::string_view field);

  // Positions of the rows holding `number`; empty when there is none.
  const std::vector<long>& Find(std::int64_t number) const;
  // The first of them, nullopt when there is none.
  std::optional<long> First(std::int64_t number) const;

 private:
  std::unordered_map<std::int64_t, std::vector<long>> positions_;
};

}  // namespace pingfen::db
