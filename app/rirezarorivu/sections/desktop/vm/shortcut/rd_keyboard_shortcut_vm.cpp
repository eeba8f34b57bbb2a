// The session's keyboard shortcuts: the list and its checks, its copy in the main window's store,
// sending a shortcut's keys or mouse buttons, the key-down tip and the add screen's selection.
#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <exception>
#include <tuple>

#include "l10n.h"
#include "rd_keyboard_list_vm.h"
#include "rd_shortcut_vm_list_vm.h"
#include "remote_desktop_vm.h"
#include "sub_window_custom_keyboard_store.h"
#include "time_source.h"
#include "plugin_enums.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Reading the stored list back at the start of a session. With it off every session would start
// without shortcuts (not even the presets) and its first change would overwrite the stored list.
constexpr bool kShortcutReadBackEnabled = true;
constexpr qsizetype kMaxShortcuts = 100;
constexpr qint64 kKeyDownTipMs = 3000;

}  // namespace

void RemoteDesktopVM::setCustomShortcutList(QList<RdKeyboardShortcutModel> list) {
  customShortcutList = std::move(list);
  _notifyListeners();
}

void RemoteDesktopVM::setCurrentPressedShortcutModels(std::optional<RdKeyboardShortcutModel> shortcut) {
  currentPressedShortcutModels = std::move(shortcut);
  _notifyListeners();
}

void RemoteDesktopVM::setSelectedKeysForCreateShortcut(QList<RdKeyboardKeyButtonModel> keys) {
  selectedKeysForCreateShortcut = std::move(keys);
  _notifyListeners();
}

void RemoteDesktopVM::addSelectedKeyForCreateShortcut(const RdKeyboardKeyButtonModel& button) {
  if (!isSelectedKeyForCreateShortcut(button)) selectedKeysForCreateShortcut.append(button);
  _notifyListeners();
}

void RemoteDesktopVM::removeSelectedKeyForCreateShortcut(const RdKeyboardKeyButtonModel& button) {
  const auto same = [&button](const RdKeyboardKeyButtonModel& held) {
    return held.sharedKeyModel() == button.sharedKeyModel();
  };
  if (std::any_of(selectedKeysForCreateShortcut.cbegin(), selectedKeysForCreateShortcut.cend(), same)) {
    selectedKeysForCreateShortcut.removeIf(same);
  } else {
    removeSelectedKeyForCreateShortcutByVkCode(button.vkCode());
  }
  _notifyListeners();
}

void RemoteDesktopVM::removeSelectedKeyForCreateShortcutByVkCode(qint64 code) {
  selectedKeysForCreateShortcut.removeIf([code](const RdKeyboardKeyButtonModel& held) { return held.vkCode() == code; });
  _notifyListeners();
}

bool RemoteDesktopVM::isSelectedKeyForCreateShortcut(const RdKeyboardKeyButtonModel& button) const {
  return std::any_of(selectedKeysForCreateShortcut.cbegin(), selectedKeysForCreateShortcut.cend(),
                     [&button](const RdKeyboardKeyButtonModel& held) {
                       return held.sharedKeyModel() == button.sharedKeyModel() || held.vkCode() == button.vkCode();
                     });
}

void RemoteDesktopVM::setIsEditMode(bool on) {
  if (isEditMode == on) return;
  isEditMode = on;
  _notifyListeners();
}

void RemoteDesktopVM::setDraggingShortcutId(std::optional<QString> id) {
  if (draggingShortcutId == id) return;
  draggingShortcutId = std::move(id);
  _notifyListeners();
}

void RemoteDesktopVM::setIsKeyboardShortcutFloatingEnabled(bool on) {
  if (isKeyboardShortcutFloatingEnabled == on) return;
  isKeyboardShortcutFloatingEnabled = on;
  SubWindowCustomKeyboardStore::_instance().setKeyboardShortcutFloatingEnabled(on, remoteId);
  _notifyListeners();
}

QCoro::Task<> RemoteDesktopVM::loadShortcutListFromLocal() {
  if (!kShortcutReadBackEnabled) co_return;
  const std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  const QString id = remoteId;
  const std::optional<SystemType> platform = expressPlatform();
  try {
    QCoro::Task<std::optional<QList<RdKeyboardShortcutModel>>> reading =
        SubWindowCustomKeyboardStore::_instance().getKeyboardShortcutList(id);
    const std::optional<QList<RdKeyboardShortcutModel>> stored = co_await std::move(reading);
    const auto self = weak.lock();
    if (!self || self->isDisposed) co_return;
    if (!stored) {
      self->customShortcutList = RdShortcutVmListVM::_defaultShortcutList(platform);
      self->_syncAllShortcutsToLocal();
      VnLogger::debug(
          u"[rd_keyboard_shortcut] [loadShortcutListFromLocal] Local shortcuts list is null, using default shortcuts"_s);
    } else if (!stored->isEmpty()) {
      self->shortcutListSynced = true;
      self->setCustomShortcutList(*stored);
    }
  } catch (const std::exception& error) {
    const auto self = weak.lock();
    if (!self || self->isDisposed) co_return;
    self->setCustomShortcutList(RdShortcutVmListVM::_defaultShortcutList(platform));
    VnLogger::error(u"[rd_keyboard_shortcut] [loadShortcutListFromLocal] Failed to load shortcuts: "_s +
                    QString::fromUtf8(error.what()) + u", keeping default shortcuts"_s);
  }
}

ShortcutCreateResult RemoteDesktopVM::createShortcut(const QString& name, const RdKeyboardShortcutModel::KeyList& keys) {
  if (customShortcutList.size() >= kMaxShortcuts) {
    VnLogger::warning(u"[rd_keyboard_shortcut][createShortcut] Shortcut list length is greater than 100"_s);
    return ShortcutCreateFailure{ShortcutCreateFailureReason::listFull};
  }
  if (!name.isEmpty() && getShortcutByName(name)) {
    VnLogger::warning(u"[rd_keyboard_shortcut][createShortcut] Shortcut name already exists: "_s + name);
    return ShortcutCreateFailure{ShortcutCreateFailureReason::nameExists};
  }
  if (keys.isEmpty()) {
    VnLogger::warning(u"[rd_keyboard_shortcut][createShortcut] Key code list cannot be empty"_s);
    return ShortcutCreateFailure{ShortcutCreateFailureReason::combinationEmpty};
  }
  if (_isShortcutExists(keys)) {
    VnLogger::warning(u"[rd_keyboard_shortcut][createShortcut] Shortcut combination already exists"_s);
    return ShortcutCreateFailure{ShortcutCreateFailureReason::combinationExists};
  }
  RdKeyboardShortcutModel shortcut;
  shortcut.id = _generateShortcutId();
  shortcut.name = name;
  shortcut.shortcutType = RdShortcutType::custom;
  shortcut.vkCodes = keys;
  shortcut.enabled = true;
  shortcut.createTime = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs());
  shortcut.updateTime = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs());
  customShortcutList.prepend(shortcut);
  _notifyListeners();
  VnLogger::info(u"[rd_keyboard_shortcut][createShortcut] Shortcut created successfully: "_s +
                 shortcut.getDisplayName(l10n()));
  _syncShortcutAddOrUpdate(shortcut);
  return ShortcutCreateSuccess{shortcut};
}

std::optional<RdKeyboardShortcutModel> RemoteDesktopVM::getShortcutByName(const QString& name) const {
  const AppLocalizations& texts = l10n();
  for (const RdKeyboardShortcutModel& shortcut : customShortcutList) {
    if (shortcut.getDisplayName(texts) == name) return shortcut;
  }
  return std::nullopt;
}

std::optional<RdKeyboardShortcutModel> RemoteDesktopVM::getShortcutById(const QString& id) const {
  for (const RdKeyboardShortcutModel& shortcut : customShortcutList) {
    if (shortcut.id == id) return shortcut;
  }
  return std::nullopt;
}

bool RemoteDesktopVM::moveShortcut(const QString& id, qsizetype index) {
  const auto it = std::find_if(customShortcutList.cbegin(), customShortcutList.cend(),
                               [&id](const RdKeyboardShortcutModel& shortcut) { return shortcut.id == id; });
  if (it == customShortcutList.cend()) return false;
  const RdKeyboardShortcutModel moved = *it;
  customShortcutList.erase(it);
  customShortcutList.insert(std::clamp<qsizetype>(index, 0, customShortcutList.size()), moved);
  _notifyListeners();
  _syncAllShortcutsToLocal();
  return true;
}

bool RemoteDesktopVM::deleteShortcut(const QString& id) {
  const auto it = std::find_if(customShortcutList.cbegin(), customShortcutList.cend(),
                               [&id](const RdKeyboardShortcutModel& shortcut) { return shortcut.id == id; });
  if (it == customShortcutList.cend()) {
    VnLogger::warning(u"[rd_keyboard_shortcut] [deleteShortcut] Shortcut not found: "_s + id);
    return false;
  }
  const QString label = it->getDisplayName(l10n());
  customShortcutList.erase(it);
  VnLogger::info(u"[rd_keyboard_shortcut] [deleteShortcut] Shortcut deleted successfully: "_s + label);
  _notifyListeners();
  _syncShortcutDelete(id);
  return true;
}

QString RemoteDesktopVM::_generateShortcutId() const {
  return u"shortcut_"_s + QString::number(vn::toolkit::nowMs()) + u"_"_s + QString::number(customShortcutList.size());
}

bool RemoteDesktopVM::_isShortcutExists(const RdKeyboardShortcutModel::KeyList& keys) const {
  return std::any_of(customShortcutList.cbegin(), customShortcutList.cend(),
                     [&keys](const RdKeyboardShortcutModel& shortcut) { return _isSameVkCodes(shortcut.vkCodes, keys); });
}

bool RemoteDesktopVM::_isSameVkCodes(const RdKeyboardShortcutModel::KeyList& a, const RdKeyboardShortcutModel::KeyList& b) {
  if (a.size() != b.size()) return false;
  RdKeyboardShortcutModel left;
  left.vkCodes = a;
  RdKeyboardShortcutModel right;
  right.vkCodes = b;
  QList<qint64> first = left.codes();
  QList<qint64> second = right.codes();
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  return first == second;
}

// The senders hand their message to the window channel without waiting: a failure here is one
// of handing over.
void RemoteDesktopVM::_syncShortcutAddOrUpdate(const RdKeyboardShortcutModel& shortcut) {
  if (!shortcutListSynced) {
    _syncAllShortcutsToLocal();
    return;
  }
  try {
    SubWindowCustomKeyboardStore::_instance().saveKeyboardShortcutItem(remoteId, shortcut);
    VnLogger::info(u"[rd_keyboard_shortcut][_syncShortcutAddOrUpdate] Shortcut saved successfully: "_s + shortcut.id);
  } catch (const std::exception& error) {
    VnLogger::error(u"[rd_keyboard_shortcut][_syncShortcutAddOrUpdate] Failed to save shortcut: "_s +
                    QString::fromUtf8(error.what()));
    _syncAllShortcutsToLocal();
  }
}

void RemoteDesktopVM::_syncAllShortcutsToLocal() {
  shortcutListSynced = true;
  try {
    SubWindowCustomKeyboardStore::_instance().saveKeyboardShortcutList(remoteId, customShortcutList);
    VnLogger::info(u"[rd_keyboard_shortcut] [_syncAllShortcutsToLocal] Full sync completed successfully, total: "_s +
                   QString::number(customShortcutList.size()));
  } catch (const std::exception& error) {
    VnLogger::error(u"[rd_keyboard_shortcut] [_syncAllShortcutsToLocal] Full sync failed: "_s +
                    QString::fromUtf8(error.what()));
  }
}

void RemoteDesktopVM::_syncShortcutDelete(const QString& id) {
  shortcutListSynced = true;
  try {
    SubWindowCustomKeyboardStore::_instance().deleteKeyboardShortcutItem(remoteId, id);
    VnLogger::info(u"[rd_keyboard_shortcut][_syncShortcutDelete] Shortcut deleted successfully: "_s + id);
  } catch (const std::exception& error) {
    VnLogger::error(u"[rd_keyboard_shortcut][_syncShortcutDelete] Failed to delete shortcut: "_s +
                    QString::fromUtf8(error.what()));
    _syncAllShortcutsToLocal();
  }
}

QCoro::Task<SendShortcutResult> RemoteDesktopVM::sendShortcutKey(bool isDown, RdKeyboardShortcutModel shortcut) {
  if (shortcut.isMouseShortcut()) co_return _sendMouseEvent(isDown, shortcut);
  _updateShortcutKeyDownToast(shortcut);
  const QList<qint64> codes = shortcut.codes();
  if (isDown) {
    for (const qint64 code : codes) sendKeyboardEventWithVKey(false, code);
  } else {
    for (auto it = codes.crbegin(); it != codes.crend(); ++it) sendKeyboardEventWithVKey(true, *it);
  }
  co_return SendShortcutSuccess{};
}

SendShortcutResult RemoteDesktopVM::_sendMouseEvent(bool isDown, const RdKeyboardShortcutModel& shortcut) {
  if (propertyData.currentMouseMode != MouseMode::pointer) {
    return SendShortcutFailure{SendShortcutFailureReason::touchModeNotSupported};
  }
  for (const qint64 code : shortcut.codes()) {
    std::optional<VNMouseType> button;
    if (code == 1) button = VNMouseType::left;
    if (code == 2) button = VNMouseType::right;
    if (code == 4) button = VNMouseType::middle;
    if (!button) continue;
    const QWidget* view = fitViewBox ? fitViewBox.data() : originViewBox.data();
    QPointF position;
    QSizeF box;
    if (lastPointerPosition) {
      std::tie(position, box) = *lastPointerPosition;
    } else if (view != nullptr && !view->size().isEmpty()) {
      box = QSizeF(view->size());
      position = QPointF(box.width() / 2, box.height() / 2);
    } else {
      VnLogger::warning(u"[rd_keyboard_shortcut] [sendMouseEvent] the session's view has no laid-out box"_s);
      continue;
    }
    if (isDown) {
      sendMouseDown(position, box, 0, button);
    } else {
      sendMouseUp(position, box, 0, button);
    }
  }
  _updateShortcutKeyDownToast(shortcut);
  return SendShortcutSuccess{};
}

void RemoteDesktopVM::_updateShortcutKeyDownToast(const RdKeyboardShortcutModel& shortcut) {
  setCurrentPressedShortcutModels(shortcut);
  if (shortcutKeyDownToastTimer) shortcutKeyDownToastTimer->cancel();
  const std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  shortcutKeyDownToastTimer = vn::toolkit::singleShot(kKeyDownTipMs, [weak] {
    if (const auto self = weak.lock()) self->setCurrentPressedShortcutModels(std::nullopt);
  });
}

bool RemoteDesktopVM::isShowShortcutKeyDownTip() const {
  return currentPressedShortcutModels && !currentPressedShortcutModels->vkCodes.isEmpty();
}

QList<RdKeyboardKeyButtonModel> RemoteDesktopVM::getSelectedShortcutKeyButtonList() const {
  QList<RdKeyboardKeyButtonModel> buttons;
  if (!currentPressedShortcutModels) return buttons;
  for (const qint64 code : currentPressedShortcutModels->codes()) buttons.append(RdKeyboardListVM::getKeyboardButton(code));
  return buttons;
}
