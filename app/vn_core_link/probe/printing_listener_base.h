#pragma once

#include <utility>

#include "listener_call_text.h"

namespace vn::core_link {

// Shared part of the printing listeners: turns a call into its text and hands it on.
class PrintingListenerBase {
 protected:
  PrintingListenerBase(const char* interfaceName, ListenerCallSink sink)
      : _interfaceName(interfaceName), _sink(std::move(sink)) {}

  template <typename... Args>
  void report(const char* method, const Args&... args) const {
    if (_sink) {
      _sink(listenerCallText(_interfaceName, method, args...));
    }
  }

 private:
  const char* _interfaceName;
  ListenerCallSink _sink;
};

}  // namespace vn::core_link
