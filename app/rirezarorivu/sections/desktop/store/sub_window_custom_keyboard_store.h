#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "rd_keyboard_shortcut_model.h"

// The shortcut store as a session window reaches it: one window message to the main window per
// request. Only the list read waits for the answer; writes are handed over and forgotten. In the
// main window the same class registers the handlers that serve those messages.
class SubWindowCustomKeyboardStore final {
 public:
  static SubWindowCustomKeyboardStore& _instance();

  void saveKeyboardShortcutList(const QString& remoteId, const QList<RdKeyboardShortcutModel>& shortcuts);
  void saveKeyboardShortcutItem(const QString& remoteId, const RdKeyboardShortcutModel& shortcut);
  void deleteKeyboardShortcutItem(const QString& remoteId, const QString& shortcutId);
  // None when nothing is stored or the stored list cannot be read; a failed message throws.
  QCoro::Task<std::optional<QList<RdKeyboardShortcutModel>>> getKeyboardShortcutList(QString remoteId);
  void setKeyboardShortcutFloatingEnabled(bool isFloatingEnabled, const QString& remoteId);
  void setIsFirstUseCustomKeyboard(const QString& remoteId);
  void setIsFirstUseCombinationKey(const QString& remoteId);

  // The list read's answer decoded: an array, or an object's "shortcuts" array.
  static std::optional<QList<RdKeyboardShortcutModel>> decodeShortcutList(const QCborValue& answer);

  // Main window: the thirteen handlers, for every sub-window.
  static void registerManagerListener();

 private:
  SubWindowCustomKeyboardStore() = default;
  Q_DISABLE_COPY_MOVE(SubWindowCustomKeyboardStore)
};
