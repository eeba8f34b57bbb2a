#include "dynamic_library.h"

#include <dlfcn.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::c_adapter {

std::shared_ptr<DynamicLibrary> DynamicLibrary::open(const QString& path, bool globalSymbols) {
  const QByteArray nativePath = path.toLocal8Bit();
  void* handle = ::dlopen(nativePath.constData(), RTLD_NOW | (globalSymbols ? RTLD_GLOBAL : RTLD_LOCAL));
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    throw LibraryOpenError("failed to open library " + nativePath.toStdString() + ": " +
                           (reason != nullptr ? reason : "unknown error"));
  }
  return std::make_shared<DynamicLibrary>(handle, path);
}

std::shared_ptr<DynamicLibrary> DynamicLibrary::processSymbols() {
  // dlopen(nullptr) cannot fail on glibc; it names the global scope of the process.
  return std::make_shared<DynamicLibrary>(::dlopen(nullptr, RTLD_NOW), u"<process>"_s);
}

void* DynamicLibrary::tryLookup(const char* symbol) const {
  if (_handle == nullptr) {
    return nullptr;
  }
  return ::dlsym(_handle, symbol);
}

void* DynamicLibrary::lookup(const char* symbol) const {
  void* address = tryLookup(symbol);
  if (address == nullptr) {
    throw SymbolLookupError("Failed to lookup symbol '" + std::string(symbol) + "' in " +
                            _path.toStdString());
  }
  return address;
}

}  // namespace vn::c_adapter
