#include "secret_native_utf8.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vn::core_link {

SecretNativeUtf8::SecretNativeUtf8(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  _size = static_cast<size_t>(utf8.size()) + 1;
  _data = static_cast<char*>(std::malloc(_size));
  if (_data == nullptr) {
    ::explicit_bzero(utf8.data(), static_cast<size_t>(utf8.size()));
    throw std::bad_alloc();
  }
  std::memcpy(_data, utf8.constData(), _size - 1);
  _data[_size - 1] = '\0';
  // The intermediate buffer held the secret as well.
  ::explicit_bzero(utf8.data(), static_cast<size_t>(utf8.size()));
}

SecretNativeUtf8::~SecretNativeUtf8() {
  if (_data != nullptr) {
    ::explicit_bzero(_data, _size);
    std::free(_data);
  }
}

}  // namespace vn::core_link
