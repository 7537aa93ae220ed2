// Reading a field value as text or as a number, with the conversion rules
// the rest of the module shares (textnum).
#include <cmath>

#include "dbengine/database.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::db {
namespace {

[[noreturn]] void FailNull() { textnum::Fail(textnum::err::kInvalidUseOfNull, "无效使用 Null"); }
[[noreturn]] void FailType() { textnum::Fail(textnum::err::kTypeMismatch, "类型不匹配"); }

// The numeric content of a value; Null and binary values are refused.
double NumberOf(const Value& value) {
  const auto& v = value.raw();
  if (value.IsNull()) FailNull();
  if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* s = std::get_if<std::string>(&v)) return textnum::ToNumber(*s);
  FailType();
}

}  // namespace

Value::Value(float v) : v_(textnum::LeadingNumber(textnum::SingleText(v))) {}

std::string Value::ToText() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v_)) return textnum::DoubleText(*d);
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* b = std::get_if<Blob>(&v_)) return std::string(b->begin(), b->end());
  return {};
}

double Value::ToReal() const { return NumberOf(*this); }

std::int16_t Value::ToInt16() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) {
    if (*i < -32768 || *i > 32767) textnum::Fail(textnum::err::kOverflow, "溢出");
    return static_cast<std::int16_t>(*i);
  }
  return textnum::ToInt16(NumberOf(*this));
}

std::int32_t Value::ToInt32() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) {
    if (*i < INT32_MIN || *i > INT32_MAX) textnum::Fail(textnum::err::kOverflow, "溢出");
    return static_cast<std::int32_t>(*i);
  }
  return textnum::ToInt32(NumberOf(*this));
}

std::int64_t Value::ToInt64() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  double rounded = textnum::RoundHalfEven(NumberOf(*this));
  // 2^63 is exactly representable; anything at or beyond it overflows.
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) {
    textnum::Fail(textnum::err::kOverflow, "溢出");
  }
  return static_cast<std::int64_t>(rounded);
}

const Value::Blob& Value::ToBlob() const {
  if (auto* b = std::get_if<Blob>(&v_)) return *b;
  if (IsNull()) FailNull();
  FailType();
}

}  // namespace pingfen::db
