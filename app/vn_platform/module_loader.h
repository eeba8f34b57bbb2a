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

}  // namespace vn::platform
