#pragma once
#include <stdexcept>
#include <string>

namespace tk {

// Every failure the program reports is one of these, shown in the error box.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

// The error box's text: a full stop is added when the message ends in a
// character that comes after '.' in the character set (a letter or digit).
std::string ErrorBoxText(const std::string& message);

}  // namespace tk
