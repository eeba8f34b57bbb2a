#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

// Why the web-view runtime cannot be used; what() is its text form, "RireDedOdirException: "
// followed by the message ("Service not connected", "Download node.dll failed", ...).
class RireDedOdirException final : public std::runtime_error {
 public:
  explicit RireDedOdirException(const QString& message);

  const QString& message() const { return _message; }

 private:
  QString _message;
};

// The engine's one check that the web-view runtime works on this computer. The web-view hosts
// install the real check; until they do, there is no runtime to check and every call succeeds.
//
// Contract of initialize(): the first call, and the first call after a failure, starts a check;
// calls while it runs wait for that same check and end with its outcome; after a success every
// call ends at once. A failure is a RireDedOdirException.
class WebViewInitializer {
 public:
  virtual ~WebViewInitializer() = default;

  // The installed check (shared, so that a check keeps running when another is installed).
  static std::shared_ptr<WebViewInitializer> instance();
  // Installs the engine's check (none puts the default back).
  static void install(std::shared_ptr<WebViewInitializer> initializer);

  virtual QCoro::Task<> initialize() = 0;
};
