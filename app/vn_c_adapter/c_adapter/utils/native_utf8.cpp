#include "native_utf8.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vn::c_adapter {

char* toNativeUtf8(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  auto* copy = static_cast<char*>(std::malloc(static_cast<size_t>(utf8.size()) + 1));
  if (copy == nullptr) {
    throw std::bad_alloc();
  }
  std::memcpy(copy, utf8.constData(), static_cast<size_t>(utf8.size()));
  copy[utf8.size()] = '\0';
  return copy;
}

NativeUtf8::NativeUtf8(const QString& text) : _data(toNativeUtf8(text)) {}

NativeUtf8::~NativeUtf8() { std::free(_data); }

char* NativeUtf8::release() {
  char* data = _data;
  _data = nullptr;
  return data;
}

}  // namespace vn::c_adapter
