#pragma once

#include <QtCore/QString>

#include <functional>

// The host menu's items, in the order the menu shows them and the device page goes by.
enum class DeviceListSecondtapMenuType {
  modifyName,
  modifyMeno,
  moveToGroup,
  openDetail,
  modifyGrant,
  unbind,
  deleteHistory,
  delete_,
  fileFlashTransfer,
  addFastcode,
};

// One item of the host menu. The action gets `finish`, to call when what it started has ended
// (a grant answered), and `cancel`, for when the user gave it up.
struct DeviceListSecondtapMenuItemModel {
  using Callback = std::function<void()>;
  QString title;
  DeviceListSecondtapMenuType type = DeviceListSecondtapMenuType::modifyName;
  std::function<void(Callback finish, Callback cancel)> action;
};

// The items of a partner-ID history record's menu on the home page.
enum class FastcodeTapMenuType {
  remoteDesktop,
  remoteFile,
  addFastcodeList,
  removeFastcodeList,
  addDesktopShortcut,
  deleteRecord,
};

struct FastcodeTapMenuItemModel {
  QString title;
  FastcodeTapMenuType type = FastcodeTapMenuType::remoteDesktop;
  // Runs before the menu's tap handler; none for items the home page handles itself.
  std::function<void()> callback;
};
