#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The system folders the path definitions are built on. Installed once at start-up; tests install
// folders of their own.
struct PathRoots {
  // The user's roaming application data; empty when the system names none.
  QString appDataRoaming;
  // The platform's application-support folder of this program.
  QString appSupport;
  QString desktop;
  // The user's download folder; where this platform keeps received files by default.
  QString downloads;
  // The folder of the running executable.
  QString installDir;

  static PathRoots fromSystem();
};

// The layout operations that code below the app's sections reaches the folders through; the app
// installs its provider at start-up. Null answers stand for a name that cannot be a folder.
class IVnPathProvider {
 public:
  virtual ~IVnPathProvider() = default;
  // Awaits `callback` with every saved account's base file, one after another.
  virtual QCoro::Task<> enumHistoryAccounts(std::function<QCoro::Task<>(QString baseFile)> callback) = 0;
  virtual std::optional<QString> getAccountBaseFile(const QString& name) = 0;
  virtual std::optional<QString> getAccountDir(const QString& name, bool autoCreate) = 0;
  virtual QCoro::Task<QString> getDesktopPath() = 0;
  virtual QCoro::Task<QString> getLogDir() = 0;
  virtual QCoro::Task<QString> getShotScreenPath() = 0;
  virtual QCoro::Task<QString> getVornicFilesDir() = 0;
};

// Holder of the path roots and of the installed provider. Any use of either before its
// installation fails with std::logic_error "VnPathProvider not initialized: call init() first".
class VnPathProvider final {
 public:
  VnPathProvider() = delete;

  static void init(PathRoots roots = PathRoots::fromSystem());
  static bool isInitialized();
  static const PathRoots& roots();
  // The start-up installs the app's provider right after the roots.
  static void install(std::shared_ptr<IVnPathProvider> provider);
  static IVnPathProvider& impl();
  // Back to the uninitialised state, roots and provider (tests).
  static void reset();
};
