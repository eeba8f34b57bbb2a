#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <functional>

namespace vn::platform {

// Where a module the app opens on first use may be: beside the program as installed, then where
// the build put it (`built`, empty when the build names no place; the test programs run from a
// folder of their own).
QStringList moduleCandidates(const QString& file, const QString& built);

// Opens the first of `paths` that exists and holds `entryPoint`, and hands that entry to `make`,
// which calls it and says whether the module gave what it is for. The library stays loaded for the
// process's life: what it made lives that long. False, with `error` saying why, when none did;
// `name` ("the web engine module") and `gives` ("engine") word it, and `tag` its log lines.
bool openModuleEntry(const QStringList& paths, const char* entryPoint, const QString& tag, const QString& name,
                     const QString& gives, const std::function<bool(QFunctionPointer)>& make, QString* error);

// openModuleEntry for a module whose entry point is a C function giving its table (`T`, which the
// module keeps for the process's life); none when it gave none.
template <typename T>
T* openModuleTable(const QStringList& paths, const char* entryPoint, const QString& tag, const QString& name,
                   const QString& gives, QString* error) {
  T* made = nullptr;
  openModuleEntry(paths, entryPoint, tag, name, gives,
                  [&made](QFunctionPointer entry) {
                    made = reinterpret_cast<T* (*)()>(entry)();
                    return made != nullptr;
                  },
                  error);
  return made;
}

// What a port keeps of the one time it opened its module: the table, or none and why.
template <typename T>
struct OpenedModule {
  T* table = nullptr;
  QString error;
};

// Logs, under `tag`, why a port has no module.
void logModuleMissing(const QString& tag, const QString& error);

// A port's opening of its module by `open` from `paths`, logged under `tag` when it fails; the
// port keeps the answer for later calls.
template <typename T>
OpenedModule<T> openModuleOnce(T* (*open)(const QStringList&, QString*), const QStringList& paths, const QString& tag) {
  OpenedModule<T> opened;
  opened.table = open(paths, &opened.error);
  if (opened.table == nullptr) logModuleMissing(tag, opened.error);
  return opened;
}

}  // namespace vn::platform
