#pragma once

#include <utility>

#include "dynamic_library.h"

namespace vn::c_adapter {

template <typename Signature>
class NativeFunction;

// One native function of a binding class: looked up by its symbol name at the first call, then
// kept for the life of the binding. A symbol the library lacks throws SymbolLookupError at that
// first call (and again at every later call), never at construction.
template <typename R, typename... Args>
class NativeFunction<R(Args...)> {
 public:
  using Pointer = R (*)(Args...);

  NativeFunction(DynamicLibraryPtr library, const char* symbol)
      : _library(std::move(library)), _symbol(symbol) {}

  R operator()(Args... args) { return resolve()(args...); }

  Pointer resolve() {
    if (_pointer == nullptr) {
      _pointer = reinterpret_cast<Pointer>(_library->lookup(_symbol));
    }
    return _pointer;
  }

 private:
  DynamicLibraryPtr _library;
  const char* _symbol;
  Pointer _pointer = nullptr;
};

}  // namespace vn::c_adapter
