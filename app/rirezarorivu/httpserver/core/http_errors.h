#pragma once

#include <stdexcept>

// The failure kinds the router answers with their own status (see HttpRouter::handle); anything
// else is an internal error. An argument error is std::invalid_argument.
namespace vn::httpserver {

class TimeoutError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FormatError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HandshakeError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SocketError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProtocolError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vn::httpserver
