#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The main window's entry to the lock-screen passwords that the local service keeps per signed-in
// account (empty when nobody is signed in) and remote id. `app` keeps no copy: every call goes
// to the service, and with the service link off storing and deleting do nothing and reading
// answers the empty text. Main window only; no state of its own.
class AutoUnlockModel final {
 public:
  static AutoUnlockModel& share();

  // 0 stores `password` and answers ""; 1 answers the stored password; 2 deletes it and
  // answers ""; any other type answers "".
  QCoro::Task<QString> dealCredForSystem(int type, QString accountName, QString remoteId, QString password);

  void addCredForSystem(const QString& accountName, const QString& remoteId, const QString& password);
  QString readCredForSystem(const QString& accountName, const QString& remoteId);
  // Clearing an account's data passes an empty remote id, as the service expects it.
  void deleteCredForSystem(const QString& accountName, const QString& remoteId);

 private:
  AutoUnlockModel() = default;
};
