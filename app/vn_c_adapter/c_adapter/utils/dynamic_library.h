#pragma once

#include <QtCore/QString>

#include <memory>
#include <stdexcept>
#include <string>

namespace vn::c_adapter {

// A native library that could not be opened.
class LibraryOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A symbol that the library does not hold.
class SymbolLookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An open native library handle. Handles made here are never closed: bindings keep raw function
// pointers into them for the life of the process.
class DynamicLibrary final {
 public:
  // Opens the library file at `path` (RTLD_NOW; RTLD_GLOBAL when `globalSymbols`, so that the
  // process's own symbol table sees its exports). Throws LibraryOpenError.
  static std::shared_ptr<DynamicLibrary> open(const QString& path, bool globalSymbols = false);
  // The running process's own symbol table: the executable and every library loaded globally.
  static std::shared_ptr<DynamicLibrary> processSymbols();

  // The address of `symbol`; throws SymbolLookupError when the library does not hold it.
  void* lookup(const char* symbol) const;
  // The address of `symbol`, or nullptr.
  void* tryLookup(const char* symbol) const;

  const QString& path() const { return _path; }

  DynamicLibrary(void* handle, QString path) : _handle(handle), _path(std::move(path)) {}
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

 private:
  void* _handle = nullptr;
  QString _path;
};

using DynamicLibraryPtr = std::shared_ptr<DynamicLibrary>;

}  // namespace vn::c_adapter
