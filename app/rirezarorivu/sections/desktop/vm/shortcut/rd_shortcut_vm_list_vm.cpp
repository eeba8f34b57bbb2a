#include "rd_shortcut_vm_list_vm.h"

#include <initializer_list>

#include "rd_custom_keyboard_vm.h"
#include "rd_keyboard_list_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Hosts { all, windowsOnly, macosOnly };

std::shared_ptr<const RdKeyboardKeyModel> tableKey(qint64 code) {
  return RdKeyboardListVM::getKeyboardButton(code).sharedKeyModel();
}

}  // namespace

QList<RdKeyboardShortcutModel> RdShortcutVmListVM::_defaultShortcutList(std::optional<SystemType> platform) {
  const bool mac = platform == SystemType::macos;
  const bool windows = platform == SystemType::windows;
  // Without a host the Cmd-or-Ctrl keys are those of a Windows host.
  const SystemType keys = platform.value_or(SystemType::windows);
  const auto cmdOrCtrl = RdCustomKeyboardVM::getCmdOrCtrlKeyModel(keys);
  const auto cmdOrAlt = RdCustomKeyboardVM::getCmdOrAltKeyModel(keys);
  using Keys = RdKeyboardShortcutModel::KeyList;
  struct Entry {
    int id;
    RdShortcutType type;
    Keys keys;
    Hosts hosts;
  };
  const std::initializer_list<Entry> entries = {
      {1, RdShortcutType::shortcutCopy, {cmdOrCtrl, tableKey(67)}, Hosts::all},
      {2, RdShortcutType::shortcutPaste, {cmdOrCtrl, tableKey(86)}, Hosts::all},
      {3, RdShortcutType::shortcutCut, {cmdOrCtrl, tableKey(88)}, Hosts::all},
      {4, RdShortcutType::shortcutSelectAll, {cmdOrCtrl, tableKey(65)}, Hosts::all},
      {5, RdShortcutType::shortcutUndo, {cmdOrCtrl, tableKey(90)}, Hosts::all},
      {6, RdShortcutType::shortcutSave, {cmdOrCtrl, tableKey(83)}, Hosts::all},
      {7, RdShortcutType::shortcutFind, {cmdOrCtrl, tableKey(70)}, Hosts::all},
      {8, RdShortcutType::shortcutShowDesktop, {tableKey(91), tableKey(68)}, Hosts::windowsOnly},
      {9, RdShortcutType::shortcutSwitchWindow, {tableKey(91), tableKey(9)}, Hosts::all},
      {10, RdShortcutType::shortcutCloseWindow, {cmdOrAlt, tableKey(mac ? 87 : 115)}, Hosts::all},
      {11, RdShortcutType::shortcutRun, {tableKey(91), tableKey(82)}, Hosts::windowsOnly},
      {12, RdShortcutType::shortcutLockScreen, {tableKey(91), tableKey(76)}, Hosts::windowsOnly},
      {13, RdShortcutType::shortcutOpenExplorer, {tableKey(91), tableKey(69)}, Hosts::windowsOnly},
      {14, RdShortcutType::shortcutOpenTaskManager, {tableKey(17), tableKey(16), tableKey(27)}, Hosts::windowsOnly},
      {15, RdShortcutType::shortcutCtrlAltDel, {tableKey(17), tableKey(18), tableKey(46)}, Hosts::windowsOnly},
      {16, RdShortcutType::shortcutWindowScreenshot,
       mac ? Keys{tableKey(91), tableKey(16), tableKey(53)} : Keys{tableKey(91), tableKey(18), tableKey(42)}, Hosts::all},
      {17, RdShortcutType::shortcutSearch, {tableKey(91), tableKey(mac ? 32 : 81)}, Hosts::all},
      {18, RdShortcutType::shortcutQuitApp, {tableKey(91), tableKey(81)}, Hosts::macosOnly},
      {19, RdShortcutType::shortcutMoveToTrash, {tableKey(91), tableKey(8)}, Hosts::macosOnly},
      {20, RdShortcutType::shortcutRefreshPage, {tableKey(91), tableKey(82)}, Hosts::macosOnly},
  };
  QList<RdKeyboardShortcutModel> list;
  for (const Entry& entry : entries) {
    if (entry.hosts == Hosts::windowsOnly && !windows) continue;
    if (entry.hosts == Hosts::macosOnly && !mac) continue;
    RdKeyboardShortcutModel shortcut;
    shortcut.id = QString::number(entry.id);
    shortcut.shortcutType = entry.type;
    shortcut.vkCodes = entry.keys;
    shortcut.enabled = true;
    list.append(shortcut);
  }
  return list;
}
