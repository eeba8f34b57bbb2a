#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "demo_stack_paths.h"

namespace vn::demo_stack {

// The demo's secrets in the private data folder: made at the first start, kept afterwards.
class DemoData {
 public:
  explicit DemoData(DemoStackPaths paths) : _paths(std::move(paths)) {}

  // A password for every account of `accounts` (earlier ones kept), the service configuration
  // with this device's verification code, and a test CA that will not expire during a session
  // (an old one is dropped so the back end makes a new one), and the key the demo's update
  // packages are signed with. False with `error` set.
  bool prepare(const QStringList& accounts, QString* error);

  // Account name -> password, from the secrets file; none (with `error`) when it is missing or
  // not the file the stack writes.
  static std::optional<QMap<QString, QString>> readPasswords(const QString& path, QString* error);
  // `length` characters of `alphabet` from the system's secure generator.
  static QString randomText(int length, const QString& alphabet);

 private:
  bool preparePasswords(const QStringList& accounts, QString* error);
  bool prepareServiceConfig(QString* error);
  void dropExpiringCa();

  DemoStackPaths _paths;
};

// Writes `bytes` to `path` as a whole (or not at all), readable by the user alone.
bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace vn::demo_stack
