#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

// The local list of partner IDs with their last codes, kept by the add-device subsystem. That
// subsystem has not landed: the default keeps a call log of what it was asked (in memory only,
// never written to the log, since the codes are access credentials); a build that has the
// subsystem installs its own.
class LocalMgr {
 public:
  virtual ~LocalMgr() = default;

  // Keeps `code` as the code of `fastcode` in the local list.
  virtual QCoro::Task<> updateCheckCode(QString fastcode, QString code);
  // Keeps `code` as the code typed last.
  virtual void saveInputCheckCode(QString code);
  // The code kept for `fastcode` in the local list; none when there is none. The default keeps no
  // list, so it never has one.
  virtual std::optional<QString> getCheckCode(const QString& fastcode);

  // "updateCheckCode <fastcode> <code>", "saveInputCheckCode <code>", in call order.
  const QStringList& calls() const { return _calls; }
  void clearCalls() { _calls.clear(); }

  static LocalMgr& share();
  // nullptr puts a fresh default back.
  static void install(std::shared_ptr<LocalMgr> mgr);

 private:
  QStringList _calls;
};

// The KVM capture box detection of the main window, kept by the capture-box subsystem, which
// has not landed: the default keeps a call log ("startW8Detection", "stopW8Detection").
class W8DeviceManager {
 public:
  virtual ~W8DeviceManager() = default;

  virtual void startW8Detection();
  virtual void stopW8Detection();

  // Every manager's calls, in order: the panel makes its own manager.
  static QStringList& callLog();
};
