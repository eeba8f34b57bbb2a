#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <utility>

// The hand-over to the classic client: the signed-in account's tokens, name and auto-login choice,
// its login type and the saved host passwords go into the local service's configuration, where
// the classic client reads them; then the native UI shell starts and the app exits with the
// service kept running. One per engine.
class SwitchVersion final {
 public:
  static SwitchVersion& instance();

  // Writes the hand-over. True only when every value landed: a value the service link dropped
  // (link supported but not connected) makes it false, and the caller must not switch.
  QCoro::Task<bool> startSwitchVersion();
  // Starts the native UI shell (its answer is not checked), then exitApp().
  QCoro::Task<> windowsSwitchVersion();
  QCoro::Task<> exitApp();

  // The host password conversion: every host file of the signed-in account becomes one classic
  // host record in hostRecords().
  QCoro::Task<> syncRemotePasswordToPexaUi();
  void traverseDirectory(const QString& folder);
  void getFileContent(const QString& path);

  // The classic host record of one host file (already decoded); none when it is skipped.
  static std::optional<QJsonObject> classicHostRecord(const QJsonObject& host);

  const QString& lastAccountName() const { return _lastAccountName; }
  // Record key → Base64 of the record's JSON, in insertion order.
  const QList<std::pair<QString, QString>>& hostRecords() const { return _hostRecords; }

  static void resetForTest();

 private:
  SwitchVersion() = default;
  void _putHostRecord(const QString& key, const QString& value);

  QString _lastAccountName;
  QList<std::pair<QString, QString>> _hostRecords;
};
