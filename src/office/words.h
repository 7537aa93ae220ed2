// The words of one check as the grading functions get them: w[i] is the
// word as written (keyword first, quotes removed), and the words the row of
// the notation's table validated carry their value, read once when the
// check was matched against its row (check_kinds.cpp), so that no grading
// function reads a count, number, length or colour out of its text again.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace pingfen::office {

// The value of a word that fitted a placeholder of its row.
struct WordValue {
  enum class Shape { kNone, kCount, kNumber, kLength, kColor };
  Shape shape = Shape::kNone;
  double number = 0;        // a count, a number, a length in points (or characters)
  bool characters = false;  // a length written in characters ("2ch")
  std::string color;        // RRGGBB, upper case
};

class Words {
 public:
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;
  using value_type = std::string;

  Words() = default;
  Words(std::vector<std::string> words) : words_(std::move(words)) {}  // NOLINT: a word list is one
  Words(std::initializer_list<std::string> words) : words_(words) {}

  const std::string& operator[](std::size_t i) const { return words_[i]; }
  const std::string& at(std::size_t i) const { return words_.at(i); }
  std::size_t size() const { return words_.size(); }
  bool empty() const { return words_.empty(); }
  const_iterator begin() const { return words_.begin(); }
  const_iterator end() const { return words_.end(); }
  const std::string& front() const { return words_.front(); }
  const std::string& back() const { return words_.back(); }
  const std::vector<std::string>& strings() const { return words_; }

  // The validated value of word i (0, or "" for a colour, when the word is
  // absent or no placeholder of the row read it).
  int Count(std::size_t i) const { return static_cast<int>(Value(i).number); }
  double Number(std::size_t i) const { return Value(i).number; }
  // A length in points, or in characters when InCharacters(i).
  double Length(std::size_t i) const { return Value(i).number; }
  bool InCharacters(std::size_t i) const { return Value(i).characters; }
  bool IsLength(std::size_t i) const { return Value(i).shape == WordValue::Shape::kLength; }
  const std::string& Color(std::size_t i) const { return Value(i).color; }
  bool HasValue(std::size_t i) const { return Value(i).shape != WordValue::Shape::kNone; }

  // Set by the matching of the check against its row.
  void SetValues(std::vector<WordValue> values) { values_ = std::move(values); }

  friend bool operator==(const Words& a, const Words& b) { return a.words_ == b.words_; }
  friend bool operator==(const Words& a, const std::vector<std::string>& b) {
    return a.words_ == b;
  }

 private:
  const WordValue& Value(std::size_t i) const {
    static const WordValue kNone;
    return i < values_.size() ? values_[i] : kNone;
  }

  std::vector<std::string> words_;
  std::vector<WordValue> values_;
};

}  // namespace pingfen::office
