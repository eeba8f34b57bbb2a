#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class KeyValueBox;

// The keyboard shortcuts and three keyboard switches of each host, one box per signed-in account
// and host ("remoteCustomKeyboard_" + remote id in the host's folder of the account). Main window
// only; session windows reach it through window messages. Failures are logged, never passed on:
// a host without a box answers the defaults.
class CustomKeyboardHiveStorage final {
 public:
  CustomKeyboardHiveStorage() = delete;

  static void register_();
  // The host's open box for the signed-in account, opened on first use; null without a folder
  // (nobody signed in, or an id that cannot be a folder name) or when it cannot be opened.
  static QCoro::Task<std::shared_ptr<KeyValueBox>> _getBox(QString remoteId);

  static QCoro::Task<> saveShortcutList(QString jsonMap, QString remoteId);
  static QCoro::Task<std::optional<QString>> getShortcutList(QString remoteId);
  static QCoro::Task<> clearShortcutList(QString remoteId);
  // A stored id is replaced in place, a new one goes first.
  static QCoro::Task<> saveOrUpdateShortcut(QString remoteId, QCborMap shortcutJson);
  static QCoro::Task<> deleteShortcut(QString remoteId, QString shortcutId);
  // The stored array's objects; empty for anything else.
  static QList<QCborMap> _loadShortcutStore(const KeyValueBox& box);

  static QCoro::Task<> setIsFirstUseCustomKeyboard(bool value, QString remoteId);
  static QCoro::Task<bool> getIsFirstUseCustomKeyboard(QString remoteId);
  static QCoro::Task<> setIsFirstUseCombinationKey(bool value, QString remoteId);
  static QCoro::Task<bool> getIsFirstUseCombinationKey(QString remoteId);
  static QCoro::Task<> setKeyboardShortcutFloatingEnabled(bool value, QString remoteId);
  static QCoro::Task<bool> getKeyboardShortcutFloatingEnabled(QString remoteId);

  static QCoro::Task<> closeBox(QString remoteId);
  static QCoro::Task<> closeAllBoxes();

  // Forgets the cache without closing (tests that close every box themselves).
  static void resetForTesting();

 private:
  struct Opened {
    std::shared_ptr<KeyValueBox> box;
    QString folder;
  };
  static QHash<QString, Opened>& _openedBoxes();
  static bool& _adaptersRegistered();
  // One box's operations run one after another in the order they were asked for, so a change
  // never starts from a list another change is about to replace. Keyed by remote id (the account
  // is only known once the operation runs).
  static QCoro::Task<> _serialized(QString remoteId, std::function<QCoro::Task<>()> operation);
  static QHash<QString, QFuture<void>>& _tails();
  static QCoro::Task<> _putBool(QString key, bool value, QString remoteId, QString method);
  static QCoro::Task<bool> _getBool(QString key, bool defaultValue, QString remoteId);
};
