#pragma once

#include <stdexcept>

namespace vn::c_adapter {

// A core message whose payload does not have the kind or shape its type needs. The dispatcher
// catches it per message, prints it and goes on with the next one.
class CoreDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vn::c_adapter
