#pragma once

#include <QtCore/QString>

namespace vn::core_link {

// A NUL-terminated UTF-8 copy of a secret (a password, a session key) in native memory for one
// call. The bytes are wiped before the copy is freed, so the secret does not linger in the heap.
class SecretNativeUtf8 final {
 public:
  explicit SecretNativeUtf8(const QString& text);
  ~SecretNativeUtf8();
  SecretNativeUtf8(const SecretNativeUtf8&) = delete;
  SecretNativeUtf8& operator=(const SecretNativeUtf8&) = delete;

  const char* get() const { return _data; }

 private:
  char* _data = nullptr;
  size_t _size = 0;
};

}  // namespace vn::core_link
