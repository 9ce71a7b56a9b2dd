#pragma once

#include <string>
#include <utility>

namespace velkaron {

// The outcome of a core operation: ok, or a short reason a person can read.
// The window looks only at ok(); the command-line converter prints reason().
class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Fail(std::string reason) { return Status(std::move(reason)); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& reason() const { return reason_; }

 private:
  Status() = default;
  explicit Status(std::string reason) : failed_(true), reason_(std::move(reason)) {}

  bool failed_ = false;
  std::string reason_;
};

}  // namespace velkaron
