#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The last sign-in entries: "finalLoginName" (cleared at sign-out) and "lastLoginName" (kept) in
// the app store, and the read-only hand-over file "finalLoginName" of the accounts folder, which
// wins over the store when it names an account.
class VNStore final {
 public:
  VNStore() = delete;

  // The start-up names the accounts folder once the path layout is set up; until then the
  // hand-over file is not read.
  static void setAccountsFolder(QString folder);

  // A non-empty name is also the last sign-in name; none clears the entry.
  static QCoro::Task<> setFinalLoginAccName(std::optional<QString> name);
  static QCoro::Task<> setLastLoginAccName(std::optional<QString> name);
  // The hand-over file's name, else the store's entry.
  static QCoro::Task<std::optional<QString>> getFinalLoginAccName();
  // The hand-over file as an object; none when it is missing, not an object, unreadable (logged)
  // or before the accounts folder is known.
  static std::optional<QJsonObject> tmpLoadFinalLoginData();
  // Its "finalLoginName" when that is a non-empty text.
  static std::optional<QString> tmpLoadFinalLoginAccName();
  // Its "isAutoLogin" read as a flag; none without the file.
  static std::optional<bool> tmpLoadIsAutoLogin();
  // Closes the app store.
  static QCoro::Task<> close();
};
