#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <variant>

#include "rd_keyboard_key_model.h"
#include "system_type.h"

class AppLocalizations;

// The preset kinds of shortcut, in the order of their stored index; `custom` is the user's own.
enum class RdShortcutType : int {
  shortcutCopy = 0,
  shortcutPaste,
  shortcutCut,
  shortcutSelectAll,
  shortcutUndo,
  shortcutSave,
  shortcutFind,
  shortcutShowDesktop,
  shortcutSwitchWindow,
  shortcutCloseWindow,
  shortcutRun,
  shortcutLockScreen,
  shortcutOpenExplorer,
  shortcutOpenTaskManager,
  shortcutCtrlAltDel,
  shortcutWindowScreenshot,
  shortcutSearch,
  shortcutQuitApp,
  shortcutMoveToTrash,
  shortcutRefreshPage,
  custom,
};

class RdShortcutTypeExtension final {
 public:
  RdShortcutTypeExtension() = delete;
  static constexpr int kCount = 21;
  // "shortcutCopy"; the JSON form.
  static QString name(RdShortcutType type);
  // "RdShortcutType.shortcutCopy".
  static QString toString(RdShortcutType type);
  // None for a name no kind has.
  static std::optional<RdShortcutType> fromName(const QString& name);
  // The kind's label; "Ctrl + Alt + Del" in every language, empty for `custom`.
  static QString getDisplayName(RdShortcutType type, const AppLocalizations& l10n);
};

// One shortcut of a host: keys (or mouse buttons 1, 2, 4) pressed together in list order and
// released in reverse. Presets have the ids "1" to "20"; the user's own "shortcut_<ms>_<length>".
// An immutable value; its keys are shared with the key table or fresh when read back.
struct RdKeyboardShortcutModel {
  using KeyList = QList<std::shared_ptr<const RdKeyboardKeyModel>>;

  QString id;
  QString name;
  RdShortcutType shortcutType = RdShortcutType::custom;
  KeyList vkCodes;
  std::optional<QString> description;
  bool enabled = true;
  std::optional<QDateTime> createTime;
  std::optional<QDateTime> updateTime;

  // The eight members in this order; times as local ISO 8601 without a zone.
  QCborMap toJson() const;
  // Tolerant of missing and mistyped members (see the members' readers); throws
  // std::invalid_argument for a `vkCodes` that is not an array and a time text that does not parse.
  static RdKeyboardShortcutModel fromJson(const QCborMap& map);
  QString toString() const;

  // The preset's label; for a custom shortcut its name, else (with `useKeyCombination`) its
  // keys' short labels for the host platform (none: Windows) joined with " + ".
  QString getDisplayName(const AppLocalizations& l10n, std::optional<SystemType> systemType = std::nullopt,
                         bool useKeyCombination = true) const;

  QList<qint64> codes() const;
  // A key is a mouse button (1 left, 2 right, 4 middle).
  bool isMouseShortcut() const;
  static bool isMouseCode(qint64 code) { return code == 1 || code == 2 || code == 4; }

  // "2026-03-05T14:07:09.123" of the local time.
  static QString formatTime(const QDateTime& time);
};

Q_DECLARE_METATYPE(RdKeyboardShortcutModel)
Q_DECLARE_METATYPE(RdShortcutType)
Q_DECLARE_METATYPE(RdKeyboardKeyModel)

enum class ShortcutCreateFailureReason : int { listFull = 0, nameExists, combinationExists, combinationEmpty };

struct ShortcutCreateSuccess {
  RdKeyboardShortcutModel shortcut;
};
struct ShortcutCreateFailure {
  ShortcutCreateFailureReason reason = ShortcutCreateFailureReason::listFull;
};
using ShortcutCreateResult = std::variant<ShortcutCreateSuccess, ShortcutCreateFailure>;

enum class SendShortcutFailureReason : int { touchModeNotSupported = 0 };

struct SendShortcutSuccess {};
struct SendShortcutFailure {
  SendShortcutFailureReason reason = SendShortcutFailureReason::touchModeNotSupported;
};
using SendShortcutResult = std::variant<SendShortcutSuccess, SendShortcutFailure>;
