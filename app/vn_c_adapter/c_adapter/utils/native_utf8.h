#pragma once

#include <QtCore/QString>

namespace vn::c_adapter {

// A NUL-terminated UTF-8 copy of a text, allocated with the native allocator (malloc) so that a
// library may take it over; freed when the object ends unless release() handed it on.
class NativeUtf8 final {
 public:
  explicit NativeUtf8(const QString& text);
  ~NativeUtf8();
  NativeUtf8(const NativeUtf8&) = delete;
  NativeUtf8& operator=(const NativeUtf8&) = delete;

  const char* get() const { return _data; }
  char* release();

 private:
  char* _data = nullptr;
};

// A malloc'd NUL-terminated UTF-8 copy that the caller frees with free().
char* toNativeUtf8(const QString& text);

}  // namespace vn::c_adapter
