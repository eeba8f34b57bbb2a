#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>

// The commands typed into remote console windows, most recent first, without repeats, at most
// 20, for all hosts together, under the app-wide preference "cmd_history_commands" (a JSON list).
// Additions are queued in the engine, so each one reads the list the one before it wrote and
// quick additions that nobody awaits are all kept.
class CmdCommandStorage final {
 public:
  CmdCommandStorage() = delete;

  static constexpr int kMaxCommands = 20;
  static QString storeKey();

  static QCoro::Task<QStringList> getHistoryCommands();
  static QCoro::Task<> addHistoryCommand(QString command);

  // The preference store; the default reaches the main window's store from any engine. A
  // failing call throws.
  struct Store {
    std::function<QCoro::Task<QVariant>(QString key, QVariant defaultValue)> getData;
    std::function<QCoro::Task<>(QString key, QVariant value)> setData;
  };
  static void installStore(Store store);
  static void resetStore();
};
