// A value or the Status of why there is none, as Abseil's StatusOr: the one
// way a function that gives something back says that it failed and why.
#pragma once

#include <cassert>
#include <utility>
#include <variant>

#include "platform/status.h"

namespace pingfen::platform {

template <typename T>
class [[nodiscard]] StatusOr {
 public:
  // A value.
  StatusOr(T value) : state_(std::move(value)) {}  // NOLINT: implicit, as a return reads
  // A failure; `status` must not be a success (that would be no value).
  StatusOr(Status status) : state_(std::move(status)) {  // NOLINT
    assert(!std::get<Status>(state_).ok());
  }

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  // Success when there is a value.
  Status status() const { return ok() ? Status() : std::get<Status>(state_); }

  // Only when ok().
  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::variant<T, Status> state_;
};

}  // namespace pingfen::platform
