// Split screen of a session: the main session window shows screen 0 and opens one split-screen
// window (its own engine, attached to the same connection) per further remote screen; the
// windows keep in step through "splitScreenNotify" events.
#include <QtCore/QCborValue>
#include <QtCore/QPointer>
#include <QtCore/QRectF>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>
#include <memory>

#include "app_localizations.h"
#include "app_window_base_model.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "rd_vm_text.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "safe_cast.h"
#include "sub_window_utils.h"
#include "system_type.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// switchSplitScreen turns the mode on or off as a whole, while switchSplitScreenIndex opens or
// raises a single screen. Each further screen has a record in propertyData.splitScreenData with
// its channel id, its readiness and its waiting events; splitScreenEnableList tells which screens
// are on. Events go through _enqueueSplitScreenEvent, which holds them in the record until the
// window reports ready and _onSplitScreenReady sends them on. The receiver,
// _runMethodSplitScreenEvent, checks the sending window before it acts. isSwitchingSplitScreen
// keeps two switches from overlapping, and closing the last further screen switches the mode off.
constexpr const char16_t* kTag = u"[remote_desktop_vm] ";
// The step by which each split window is set off right and down from the session window: screen 2
// opens 60 to the right and 60 lower.
constexpr int kSplitOffset = 30;

QString tagged(const QString& method, const QString& text) { return QString::fromUtf16(kTag) + u"["_s + method + u"] "_s + text; }

// Lenient readers of event values: an int also from a real or a numeric text, a bool true for
// true, a number above 0, "1" or "true".
int readInt(const QVariant& value) {
  // A bool is told by its type, as its text "true" is no number. Otherwise the fraction is cut
  // off, so 2.9 reads as 2, and text that is no number reads as 0.
  bool ok = false;
  const double number = value.toString().toDouble(&ok);
  if (value.metaType() == QMetaType::fromType<bool>()) return value.toBool() ? 1 : 0;
  return ok ? static_cast<int>(number) : 0;
}

bool readBool(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<bool>()) return value.toBool();
  const QString text = value.toString();
  if (text == u"true"_s) return true;
  bool ok = false;
  const double number = text.toDouble(&ok);
  // Any positive number counts, so 0.5 is true while 0 and -1 are false. Text other than a
  // lower-case "true" has to be numeric.
  return ok && number > 0;
}

double readReal(const QVariant& value) {
  bool ok = false;
  const double number = value.toString().toDouble(&ok);
  return ok ? number : 0.0;
}

// The window id of `keyCode` in a registry answer (key code -> entry); "-1" when it has none.
QString registryWindowId(const QVariant& registry, const QString& keyCode) {
  // An answer that is no map turns into an empty one and so ends in -1, like a missing key.
  const QVariantMap map = registry.toMap();
  if (!map.contains(keyCode)) return u"-1"_s;
  return AppWindowBaseModel::fromFullJson(QCborValue::fromVariant(map.value(keyCode))).windowId;
}

// Both spellings of "no window" have to be tested before an id is used to address one.
bool isWindowIdSet(const QString& windowId) { return !windowId.isEmpty() && windowId != u"-1"_s; }

// Events the main session window sends to its split-screen windows.
bool isMainToSplitEvent(const QString& type) {
  // _runMethodSplitScreenEvent uses this list to decide which events must come from the main
  // session window. A new event in that direction has to be added here for its sender to be
  // checked.
  static const QStringList events{
      u"splitScreenEventSwitchFps"_s,         u"splitScreenEventSwitchHdr"_s,       u"splitScreenEventSwitchDesktopMode"_s,
      u"splitScreenEventSwitchClarity"_s,     u"splitScreenEventSwitchRenderMode"_s, u"splitScreenEventSwitchHardDecode"_s,
      u"splitScreenEventSwitchBitrate"_s,     u"splitScreenEventSwitchFitMode"_s,   u"splitScreenEventSwitchPrtc"_s,
      u"splitScreenEventReconnect"_s,         u"splitScreenEventMousePermission"_s, u"splitScreenEventFileDrag"_s,
      u"splitScreenEventWhiteboard"_s,        u"splitScreenEventOnImageInfo"_s,     u"splitScreenEventActiveWindow"_s,
      u"splitScreenEventCloseYourself"_s};
  return events.contains(type);
}

// QCoro tasks start when they are created, so these already run side by side; here they are only
// waited for in order. Taking the vector by value keeps them in this coroutine's frame.
QCoro::Task<> awaitAll(std::vector<QCoro::Task<>> tasks) {
  for (QCoro::Task<>& task : tasks) co_await std::move(task);
}

// The session window's own frame, the place split windows are laid out from; a window the
// registry cannot name, or a frame it cannot read, counts as the default session window.
QCoro::Task<QRectF> ownWindowFrame(RemoteDesktopVMServices& services) {
  QRectF frame(100, 100, 1000, 640);
  const std::optional<QString> own = services.subWindowId();
  bool isNumber = false;
  const qint64 windowId = own ? own->toLongLong(&isNumber) : 0;
  // A missing, non-numeric or non-positive id keeps the default frame and asks for nothing.
  if (isNumber && windowId > 0) {
    QCoro::Task<QVariantMap> reading = services.windowFrame(windowId);
    const QVariantMap answer = co_await std::move(reading);
    // Each field falls back by itself, so an answer without a width still keeps its own x and y.
    const auto value = [&answer](const QString& name, double fallback) {
      bool ok = false;
      const double number = answer.value(name).toString().toDouble(&ok);
      return ok ? number : fallback;
    };
    frame = QRectF(value(u"x"_s, 100), value(u"y"_s, 100), value(u"width"_s, 1000), value(u"height"_s, 640));
  }
  co_return frame;
}

}  // namespace

bool RemoteDesktopVM::supportsSplitScreen() const {
  // A split-screen window cannot split again, and without a host there is no platform to judge by.
  if (isSplitScreenWindow || !host()) return false;
  const std::optional<SystemType> platform = expressPlatform();
  // An unknown platform is an empty optional, which equals none of the three, so it is turned down
  // as well.
  if (platform != SystemType::windows && platform != SystemType::macos && platform != SystemType::linux) return false;
  if (pluginType == PluginType::extendScreen) return false;
  const int count = propertyData.screenCount;
  // Two to four screens: with one there is nothing to split, and screen 0 stays in the main
  // window, so at most three further windows open.
  return count >= 2 && count <= 4;
}

// The session window's own id is part of the key. That is how a split-screen window later finds
// out which window it belongs to and may take events from.
QString RemoteDesktopVM::_getSplitScreenKeyCode(int screenIndex) const {
  const std::shared_ptr<VNHost> record = host();
  const std::optional<QString> own = RemoteDesktopVMServices::instance().subWindowId();
  const QString windowId = own && !own->isEmpty() ? *own : u"-1"_s;
  return SubWindowUtils::makeVornRemoteSplitScreenKeyCode(record ? record->remoteId() : QString(), pluginType,
                                                          screenIndex, windowId);
}

// On the way in it first leaves the modes that do not go with several windows, then opens the
// windows one after another. On the way out it closes them and restores title and display list.
// withClose marks a switch-off caused by the session ending, which leaves the stored choice alone.
QCoro::Task<> RemoteDesktopVM::switchSplitScreen(bool enable, bool withClose) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  if (isSplitScreenWindow) co_return;
  // Closing the windows can ask for a switch-off itself through canCloseSwitchSplitScreen. Such a
  // call, arriving while a switch is under way, ends here.
  if (isSwitchingSplitScreen) {
    VnLogger::info(tagged(u"switchSplitScreen"_s, u"already switching split screen, ignore"_s));
    co_return;
  }
  isSwitchingSplitScreen = true;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // A reference into this object; it stays valid across the awaits because self keeps the object
  // alive.
  RdPropertyData& p = propertyData;
  try {
    // Set before any window work, so the enqueue and close paths already see the new choice.
    if (!withClose) p.splitScreenEnable = enable;
    const std::shared_ptr<VNHost> record = host();
    const QString key = !windowKeyCode.isEmpty()
                            ? windowKeyCode
                            : SubWindowUtils::makeVornRemoteDesktopKeyCode(record ? record->remoteId() : QString(), pluginType);
    if (enable) {
      // A remote display that was adapted to this side is first put back to its original setting.
      // Unknown originals are passed as 0.
      if (p.currentDisplayWithControl && isSupportFollowDisplay) {
        RDisplaySettingType own;
        own.followType = RdisplayFollowSettingType::followVnrcDisplay;
        own.origin = true;
        own.width = p.originDisplaySetting ? p.originDisplaySetting->width : 0;
        own.height = p.originDisplaySetting ? p.originDisplaySetting->height : 0;
        own.hiDPI = p.originDisplaySetting ? p.originDisplaySetting->hiDPI : 0;
        QCoro::Task<> restoring = switchResolution(own.toRDisplaySettingItem(), false);
        co_await std::move(restoring);
      }
      if (p.screenFlowRemotedMouseEnable) switchScreenFlowRemotedMouse(false);
      // The main window has to return to screen 0, since screens 1 and up get windows of their
      // own.
      if (p.screenIndex != 0) {
        if (const auto connector = _interface()) connector->_switchScreen(channelId, 0);
      }
      if (p.isRemoteMouse) setRemoteMouse(false);
      if (p.currentGameMouse) {
        QCoro::Task<> leavingGame = setGameMouse(context, false);
        co_await std::move(leavingGame);
      }
      if (p.isImmerseMode) {
        QCoro::Task<> leavingImmerse = setImmerseMode(false, context);
        co_await std::move(leavingImmerse);
      }
      p.initSplitScreenEnableList(p.screenCount);
      // Full screen is left before the frame is read further down, so the split windows are laid
      // out from the normal window.
      if (multipleTabController && multipleTabController->isFullScreen()) {
        QCoro::Task<> leavingFull = handleSetFullScreen();
        co_await std::move(leavingFull);
      }
      if (multipleTabController) {
        const QString title = multipleTabController->getTitleByKeyCode(key).value_or(QString());
        // Kept for the way back. A tab titled "PC" gets the main-screen text in brackets behind
        // it, and switching off restores "PC".
        splitScreenOriginalTitle = title;
        multipleTabController->setTitle(key, title + u"("_s + l10n().rdMenuMainscreen() + u")"_s);
      }
      QCoro::Task<QRectF> framing = ownWindowFrame(services);
      const QRectF frame = co_await std::move(framing);
      // Three remote screens open windows for 1 and 2, set off by 30 and 60. Each one is awaited
      // before the next, and the loop stops once the session is disposed.
      for (int i = 1; i < p.screenCount; ++i) {
        QCoro::Task<> opening = openSplitScreen(i, frame.translated(kSplitOffset * i, kSplitOffset * i));
        co_await std::move(opening);
        if (isDisposed) break;
      }
      syncSendClipboardContent();
      syncAcceptClipboardContent();
      QCoro::Task<> permission = updateAllSplitScreenMousePermission();
    } else {
      // Unless withClose is set, splitScreenEnable is already false here, and
      // closeSplitScreenWindows would skip the channels. So they are switched off in this loop,
      // while the records still hold their ids.
      for (int i = 1; i < p.screenCount; ++i) {
        if (p.getSplitScreenData(i)) enableSubDisplayChannel(p.getSplitScreenData(i)->channelId, false, false);
      }
      QCoro::Task<> closing = closeSplitScreenWindows(false);
      co_await std::move(closing);
      // Empty when no title was saved on the way in; the current one then stays.
      if (multipleTabController && !splitScreenOriginalTitle.isEmpty()) {
        multipleTabController->setTitle(key, splitScreenOriginalTitle);
      }
      p.clearSplitScreenData();
      // initSplitScreenDisplaySettingMap can only raise this maximum. Without the reset, the size
      // of a closed screen would keep counting.
      p.maxDisplayPixelSize = 0;
      QCoro::Task<bool> reloading = services.initDisplaySettingList(*this);
      co_await std::move(reloading);
    }
    // The performance mode is applied again for the new set of screens, with balance as the
    // fallback when none was chosen.
    QCoro::Task<> presetting = switchPerformanceMode(p.currentPerformanceMode.value_or(PerformanceMode::balance), true,
                                                     false, false, true, true);
    co_await std::move(presetting);
  } catch (...) {
    // Has to be reset on the error path too, or later switches would be ignored as already
    // running.
    isSwitchingSplitScreen = false;
    throw;
  }
  isSwitchingSplitScreen = false;
  if (isDisposed) co_return;
  // Saved only for a switch the session lives on with; the end of a session must not overwrite the
  // user's choice.
  if (!withClose) {
    QCoro::Task<> saving = _savePropertyData(false);
  }
  buildRdMenuList();
}

// Works from the channel outwards: create it, enable it, enter the record, load its displays, open
// the window. The record must exist before the window does, because waiting events are stored in
// it and the window's ready report is matched to it by channel id.
QCoro::Task<> RemoteDesktopVM::openSplitScreen(int screenIndex, QRectF frame) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const qint64 channel = createSubDisplayChannel(screenIndex);
  VnLogger::info(tagged(u"openSplitScreen"_s, u"screenIndex="_s + QString::number(screenIndex) + u" channelId="_s +
                                                  QString::number(channel)));
  // Stops before anything is recorded, so a failed channel leaves no entry behind.
  if (channel == -1) {
    VnLogger::error(tagged(u"openSplitScreen"_s, u"createSubDisplayChannel failed"_s));
    co_return;
  }
  const int channelNumber = static_cast<int>(channel);
  if (!splitScreenDisplays) {
    // The menus read the split-screen windows' displays from the records.
    std::weak_ptr<RemoteDesktopVM> reader = self;
    // Installed once, with the first window. It holds the view model weakly, as a strong pointer
    // in a member of the same object would keep that object alive for good.
    splitScreenDisplays = [reader] {
      QHash<int, RdMenuSplitScreenDisplays> windows;
      const auto vm = reader.lock();
      if (!vm) return windows;
      for (const auto& [index, data] : vm->propertyData.splitScreenData.entries()) {
        RdMenuSplitScreenDisplays display;
        display.channelId = data.channelId;
        display.displaySettingList = data.displaySettingList;
        display.displaySettingListAtStart = data.displaySettingList;
        display.originDisplaySetting = data.originDisplaySetting;
        display.currentDisplaySetting = data.currentDisplaySetting;
        windows.insert(index, display);
      }
      return windows;
    };
  }
  enableSubDisplayChannel(channel, true, false);
  propertyData.addSplitScreenChannelId(screenIndex, channelNumber);
  QCoro::Task<> loading = initSplitScreenDisplaySettingMap(channelNumber, screenIndex);
  co_await std::move(loading);
  const std::optional<QString> own = RemoteDesktopVMServices::instance().subWindowId();
  // What the new window starts with: the connection to attach to, its channel and screen, and the
  // id of this window, or -1 when that is unknown.
  const QVariantMap extraData{{u"isSplitScreen"_s, true},
                              {u"pluginId"_s, pluginId()},
                              {u"channelId"_s, channelNumber},
                              {u"screenIndex"_s, screenIndex},
                              {u"splitScreenMainWindowId"_s, own.value_or(u"-1"_s)}};
  std::weak_ptr<RemoteDesktopVM> weak = self;
  QCoro::Task<> opening = RemoteDesktopVMServices::instance().openSplitScreenWindow(
      *this, extraData, frame, screenIndex, [weak, screenIndex, channelNumber](const QString& windowId) {
        const auto vm = weak.lock();
        if (!vm || vm->isDisposed) return;
        // The stored id is what ready reports and close notices are compared with to recognise
        // their sender.
        vm->splitScreenWindowIds.insert(screenIndex, windowId);
        // A file transfer switched on earlier would be unknown to the new window. The event waits
        // in the record if the window is not ready yet.
        if (vm->propertyData.currentClipboardFileTransfer) {
          QCoro::Task<> dragging = vm->sendSplitScreenFileDrag(channelNumber, true);
        }
      });
  co_await std::move(opening);
}

QCoro::Task<> RemoteDesktopVM::initSplitScreenDisplaySettingMap(int channel, int screenIndex) {
  RdPropertyData& p = propertyData;
  const std::optional<SystemType> platform = expressPlatform();
  // Other platforms, Linux among them, leave before anything is written, so their record stays as
  // addSplitScreenChannelId made it.
  if (platform != SystemType::windows && platform != SystemType::macos) co_return;
  RdSplitScreenData data;
  // Starts from a copy of the existing record, so a reload keeps fields it does not set, such as
  // isReady and the waiting events.
  if (const RdSplitScreenData* existing = p.getSplitScreenData(screenIndex)) {
    data = *existing;
  } else {
    data.channelId = channel;
  }
  const auto connector = _interface();
  if (connector) {
    // No list from the connector counts as an empty one.
    data.displaySettingList = RdPropertyData::_removeDuplicates(connector->_getAllDisplaySetting(channel).value_or(
        QList<RDisplaySettingItem>()));
    data.originDisplaySetting = connector->getCurrentDisplaySetting(channel);
  }
  if (data.originDisplaySetting) {
    const int origin = RdPropertyData::_findOriginIndex(data.displaySettingList, *data.originDisplaySetting);
    // Marks the original setting in the list. An index outside the list, for an original that is
    // not in it, marks nothing.
    if (origin >= 0 && origin < data.displaySettingList.size()) data.displaySettingList[origin].origin = true;
  }
  if (!data.displaySettingList.isEmpty()) {
    const std::optional<RDisplaySettingItem> current = connector ? connector->getCurrentDisplaySetting(channel) : std::nullopt;
    // Without a current setting from the connector, the first one in the list is taken.
    data.currentDisplaySetting = current.value_or(data.displaySettingList.first());
    for (const RDisplaySettingItem& item : data.displaySettingList) {
      // A hiDPI setting counts double: 1920 by 1080 becomes 3840 by 2160 and raises the maximum to
      // 3840. That passes the 2K and 4K limits but not the 8K one, which asks for more than 3840.
      const int factor = item.hiDPI == 1 ? 2 : 1;
      p.maxDisplayPixelSize = std::max({p.maxDisplayPixelSize, item.width * factor, item.height * factor});
    }
    p.isSupport2K = p.maxDisplayPixelSize > 1920;
    p.isSupport4K = p.maxDisplayPixelSize > 2560;
    p.isSupport8K = p.maxDisplayPixelSize > 3840;
  }
  RDisplaySettingType type;
  type.followType = RdisplayFollowSettingType::followVnrcDisplay;
  type.width = data.currentDisplaySetting.width;
  type.height = data.currentDisplaySetting.height;
  type.color = data.currentDisplaySetting.color;
  type.hiDPI = data.currentDisplaySetting.hiDPI;
  type.isSplitScreen = p.splitScreenEnable;
  type.screenIndex = screenIndex;
  type.channelId = channel;
  // The split window's display choice starts as following the remote's present setting, with its
  // own screen index and channel attached.
  data.currentDisplaySettingType = type;
  // No await lies between copying the record and writing it back, so this cannot overwrite a
  // change made in the meantime.
  p.setSplitScreenData(data, screenIndex);
}

void RemoteDesktopVM::updateAllSplitScreenResolution() {
  for (const auto& [index, data] : propertyData.splitScreenData.entries()) {
    // The called coroutine never suspends, so each load is complete before the next begins and the
    // task needs no waiting.
    QCoro::Task<> loading = initSplitScreenDisplaySettingMap(data.channelId, index);
  }
}

// Opens the screen's window if the screen is not listed as on, and raises it if it is. Without
// split screen being on, it does nothing.
QCoro::Task<> RemoteDesktopVM::switchSplitScreenIndex(int screenIndex) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  if (isSplitScreenWindow) co_return;
  if (isSwitchingSplitScreen) {
    VnLogger::info(tagged(u"switchSplitScreenIndex"_s, u"already switching split screen, ignore"_s));
    co_return;
  }
  isSwitchingSplitScreen = true;
  RdPropertyData& p = propertyData;
  try {
    if (p.splitScreenEnable) {
      if (!p.splitScreenEnableList.contains(screenIndex)) {
        // Screen 0 is the main window itself, so there is neither a window to open nor one to
        // raise.
        if (screenIndex != 0) {
          RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
          QCoro::Task<QRectF> framing = ownWindowFrame(services);
          const QRectF frame = co_await std::move(framing);
          // The offset grows with the number of listed screens. With two listed, the new window
          // lands 60 to the right and 60 below the session window.
          const qreal shift = kSplitOffset * p.splitScreenEnableList.size();
          QCoro::Task<> opening = openSplitScreen(screenIndex, frame.translated(shift, shift));
          co_await std::move(opening);
          // Listed only after the opening has come through, so a throwing attempt can be tried
          // again.
          p.setSplitScreenEnable(screenIndex, true);
          syncSendClipboardContent();
          syncAcceptClipboardContent();
        }
      } else if (screenIndex != 0) {
        if (const std::optional<int> channel = p.getSplitScreenChannelId(screenIndex)) {
          // The window runs in its own engine, so it is asked by event to raise itself. Without a
          // channel for the screen there is nobody to ask.
          QCoro::Task<> raising = _enqueueSplitScreenEvent(*channel, {{u"eventType"_s, u"splitScreenEventActiveWindow"_s}});
          co_await std::move(raising);
        }
      }
    }
  } catch (...) {
    // As in switchSplitScreen, an error must not leave the flag set.
    isSwitchingSplitScreen = false;
    throw;
  }
  isSwitchingSplitScreen = false;
}

QCoro::Task<> RemoteDesktopVM::closeSplitScreenWindows(bool withClose) {
  RdPropertyData& p = propertyData;
  // The list and the records go first: the closes started below find nothing left to remove,
  // and their switch-off check sees an empty list, however soon they resume.
  const QList<int> screens = p.splitScreenEnableList;
  QList<std::optional<RdSplitScreenData>> records;
  // The records are copied, as the clears below remove the originals. A listed screen without a
  // record gets an empty place, which keeps both lists in step by position.
  for (const int index : screens) {
    const RdSplitScreenData* record = p.getSplitScreenData(index);
    records.append(record ? std::optional<RdSplitScreenData>(*record) : std::nullopt);
    // Done here because closeSplitScreenChannel will find no record once the closes below resume.
    if (record && p.splitScreenEnable) enableSubDisplayChannel(record->channelId, false, false);
  }
  p.clearSplitScreenEnableList();
  p.clearSplitScreenData();
  for (qsizetype i = 0; i < screens.size(); ++i) {
    // The closes run on by themselves, each with its copy of the record, from which it can tell
    // whether its window was ready.
    QCoro::Task<> closing = closeSplitScreenWindow(screens.at(i), records.at(i), withClose);
  }
  co_return;
}

// Finds the window through the registry, closes it in the way that fits its state, and then clears
// the bookkeeping for the screen. The caller may hand in a record that has already been removed
// from the list.
QCoro::Task<> RemoteDesktopVM::closeSplitScreenWindow(int screenIndex, std::optional<RdSplitScreenData> data,
                                                      bool withClose) {
  // Held weakly: the session may end while the registry answer is on its way.
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // Built before the first await, because the object may be gone afterwards. From there on it is
  // reached only through the weak pointer.
  const QString key = _getSplitScreenKeyCode(screenIndex);
  try {
    QCoro::Task<QVariant> reading = services.sendMessageToMain(u"getMainWindowMap"_s);
    const QVariant registry = co_await std::move(reading);
    if (registry.metaType() != QMetaType::fromType<QVariantMap>()) {
      // Thrown to reach the log below. The bookkeeping after the try block still runs.
      throw std::runtime_error("the registry answer is no map");
    }
    const QString windowId = registryWindowId(registry, key);
    // A window that is not registered counts as closed already; only the bookkeeping is left to
    // do.
    if (isWindowIdSet(windowId)) {
      std::optional<RdSplitScreenData> record = data;
      if (!record) {
        const auto vm = weak.lock();
        if (vm) {
          if (const RdSplitScreenData* found = vm->propertyData.getSplitScreenData(screenIndex)) record = *found;
        }
      }
      // A window that has not reported ready cannot be counted on to handle an event, so it is
      // closed from outside. A ready one is asked to close itself, which lets it release its
      // texture and disconnect first.
      if (!record || !record->isReady) {
        QCoro::Task<> closing = services.closeSubWindow(windowId);
        co_await std::move(closing);
      } else {
        QCoro::Task<QVariant> asking = services.sendMessageToWindow(
            u"splitScreenNotify"_s, windowId, {{u"eventType"_s, u"splitScreenEventCloseYourself"_s}});
        co_await std::move(asking);
      }
      if (const auto vm = weak.lock()) vm->closeSplitScreenChannel(screenIndex);
    }
  } catch (const std::exception& error) {
    VnLogger::error(tagged(u"closeSplitScreenWindow"_s, u"failed to close waiting sub window: "_s + QString::fromUtf8(error.what())));
  } catch (...) {
    VnLogger::error(tagged(u"closeSplitScreenWindow"_s, u"failed to close waiting sub window: "_s +
                                                          rd_vm_text::errorText(std::current_exception())));
  }
  const auto vm = weak.lock();
  if (!vm) co_return;
  // Runs after a failure too, so a window that could not be closed does not stay listed as on.
  vm->propertyData.setSplitScreenEnable(screenIndex, false);
  vm->propertyData.deleteSplitScreenData(screenIndex);
  vm->splitScreenWindowIds.remove(screenIndex);
  // Has to come after the removal, since it decides by the number of screens still listed.
  vm->canCloseSwitchSplitScreen(withClose);
}

void RemoteDesktopVM::closeSplitScreenChannel(int screenIndex) {
  // After closeSplitScreenWindows the record is gone and this does nothing. It takes effect when
  // one window is closed alone.
  const RdSplitScreenData* data = propertyData.getSplitScreenData(screenIndex);
  if (data && propertyData.splitScreenEnable) enableSubDisplayChannel(data->channelId, false, false);
}

void RemoteDesktopVM::canCloseSwitchSplitScreen(bool withClose) {
  // A disposed session has nothing left to switch; its stored choice stays.
  if (isDisposed) return;
  const RdPropertyData& p = propertyData;
  // Fewer than two listed screens means there is no split left. With 0 and 1 listed, closing
  // screen 1 leaves one entry and the mode goes off. A remote that has dropped to a single screen
  // has the same effect.
  if ((p.splitScreenEnable && p.splitScreenEnableList.size() < 2) || p.screenCount <= 1) {
    // Already off, which is also how closes started by a normal switch-off end here without asking
    // for another.
    if (!p.splitScreenEnable) return;
    // Not awaited, so the callers need not be coroutines. The shared pointer parameter keeps the
    // view model alive until the switch is done.
    QCoro::Task<> switching = [](std::shared_ptr<RemoteDesktopVM> vm, bool close) -> QCoro::Task<> {
      QCoro::Task<> off = vm->switchSplitScreen(false, close);
      co_await std::move(off);
    }(shared_from_this(), withClose);
  }
}

void RemoteDesktopVM::onSplitScreenGuideSelect(bool split) {
  isSplitScreenGuideShown = false;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // Called for either answer, since choosing the single screen settles the question as well.
  QCoro::Task<> marking = services.setNeedSplitScreenGuide();
  if (split) {
    QCoro::Task<> switching = [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
      QCoro::Task<> on = vm->switchSplitScreen(true);
      co_await std::move(on);
    }(shared_from_this());
  }
  services.sendDataAnalysisEvent(u"远程电脑桌面_桌面"_s, u"控多屏"_s, split ? u"分屏"_s : u"单屏"_s);
  _notifyListeners();
}

// --- Senders.

QCoro::Task<> RemoteDesktopVM::syncSplitScreenEvent(QString eventType, QVariantMap values) {
  // Only the main window of an active split sends; a split-screen window gets no further than
  // this.
  if (isSplitScreenWindow || !propertyData.splitScreenEnable) co_return;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  std::vector<QCoro::Task<>> sending;
  for (const auto& [index, data] : propertyData.splitScreenData.entries()) {
    QVariantMap message{{u"eventType"_s, eventType}, {u"channelId"_s, data.channelId}};
    // Inserted last, so a value given by the caller replaces an eventType or channelId of the same
    // name.
    for (auto it = values.cbegin(); it != values.cend(); ++it) message.insert(it.key(), it.value());
    sending.push_back(_enqueueSplitScreenEvent(data.channelId, message));
  }
  co_await awaitAll(std::move(sending));
}

// Passes the present control right on to the split windows, a withdrawn one included. Only fast
// code sessions need it.
QCoro::Task<> RemoteDesktopVM::syncAllSplitScreenMousePermission() {
  if (isSplitScreenWindow || !propertyData.splitScreenEnable || !isFastCodeControl()) co_return;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  std::vector<QCoro::Task<>> sending;
  for (const auto& [index, data] : propertyData.splitScreenData.entries()) {
    sending.push_back(_enqueueSplitScreenEvent(data.channelId, {{u"eventType"_s, u"splitScreenEventMousePermission"_s},
                                                             {u"channelId"_s, data.channelId},
                                                             {u"boolValue"_s, enableControl}}));
  }
  co_await awaitAll(std::move(sending));
}

QCoro::Task<> RemoteDesktopVM::updateAllSplitScreenMousePermission() {
  // Unlike syncAllSplitScreenMousePermission it sends only a granted right, so nothing goes out
  // while control is off. switchSplitScreen uses it after opening the windows.
  if (isSplitScreenWindow || !propertyData.splitScreenEnable || !isFastCodeControl() || !enableControl) co_return;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  std::vector<QCoro::Task<>> sending;
  for (const auto& [index, data] : propertyData.splitScreenData.entries()) {
    sending.push_back(_enqueueSplitScreenEvent(data.channelId, {{u"eventType"_s, u"splitScreenEventMousePermission"_s},
                                                             {u"channelId"_s, data.channelId},
                                                             {u"boolValue"_s, true}}));
  }
  co_await awaitAll(std::move(sending));
}

// Tells each split window to take or refuse file drags. Windows opened later learn of it in
// openSplitScreen.
QCoro::Task<> RemoteDesktopVM::syncSplitScreenFileDrag(bool enable) {
  if (isSplitScreenWindow || !propertyData.splitScreenEnable) co_return;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  std::vector<QCoro::Task<>> sending;
  for (const auto& [index, data] : propertyData.splitScreenData.entries()) {
    sending.push_back(sendSplitScreenFileDrag(data.channelId, enable));
  }
  co_await awaitAll(std::move(sending));
}

QCoro::Task<> RemoteDesktopVM::sendSplitScreenFileDrag(int channel, bool enable) {
  QCoro::Task<> queued = _enqueueSplitScreenEvent(
      channel, {{u"eventType"_s, u"splitScreenEventFileDrag"_s}, {u"channelId"_s, channel}, {u"boolValue"_s, enable}});
  co_await std::move(queued);
}

QCoro::Task<> RemoteDesktopVM::sendSplitScreenWhiteboard(int channel, bool visible) {
  QCoro::Task<> queued = _enqueueSplitScreenEvent(
      channel, {{u"eventType"_s, u"splitScreenEventWhiteboard"_s}, {u"channelId"_s, channel}, {u"boolValue"_s, visible}});
  co_await std::move(queued);
}

QCoro::Task<> RemoteDesktopVM::sendSplitScreenForOnImageInfo(int width, int height, int channel) {
  // Uses the names deviceWidth and deviceHeight, as the receiver reads these and would take a
  // missing value as 0.
  QCoro::Task<> queued = _enqueueSplitScreenEvent(channel, {{u"eventType"_s, u"splitScreenEventOnImageInfo"_s},
                                                            {u"channelId"_s, channel},
                                                            {u"deviceWidth"_s, width},
                                                            {u"deviceHeight"_s, height}});
  co_await std::move(queued);
}

void RemoteDesktopVM::updateAllSplitScreenControlDesktopRefresh() {
  if (!propertyData.splitScreenEnable) return;
  const auto connector = _interface();
  if (!connector) return;
  for (qsizetype i = 0; i < propertyData.splitScreenData.size(); ++i) connector->_controlDesktopRefresh();
}

// The single way out for split-screen events. It sends at once to a ready window and stores the
// event for one that is still starting.
QCoro::Task<> RemoteDesktopVM::_enqueueSplitScreenEvent(int channel, QVariantMap message) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  // The pointer is used only before an await, as the record may be removed while this coroutine is
  // suspended.
  RdSplitScreenData* data = propertyData.getSplitScreenDataByChannelId(channel);
  if (!data) co_return;
  if (!data->isReady) {
    VnLogger::info(tagged(u"_enqueueSplitScreenEvent"_s, u"channelId="_s + QString::number(channel) + u" event="_s +
                                                            message.value(u"eventType"_s).toString() +
                                                            u" enqueued (sub-window not ready)"_s));
    // Appended, so the events keep their order until the window reports ready.
    data->pendingEvents.append(message);
    co_return;
  }
  QCoro::Task<> sending = _doSendSplitScreenEvent(channel, std::move(message));
  co_await std::move(sending);
}

// Goes from the channel to the screen index, from there to the key code, and through the registry
// to the window id. The registry is asked for each event, so an id that has changed is picked up.
QCoro::Task<> RemoteDesktopVM::_doSendSplitScreenEvent(int channel, QVariantMap message) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const std::optional<int> index = propertyData.getSplitScreenIndexByChannelId(channel);
  if (!index) co_return;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  try {
    const QString key = _getSplitScreenKeyCode(*index);
    QCoro::Task<QVariant> reading = services.sendMessageToMain(u"getMainWindowMap"_s);
    const QVariant registry = co_await std::move(reading);
    const QString windowId = registryWindowId(registry, key);
    // Without a registered window the event is dropped without a log line.
    if (isWindowIdSet(windowId)) {
      QCoro::Task<QVariant> sending = services.sendMessageToWindow(u"splitScreenNotify"_s, windowId, message);
      co_await std::move(sending);
    }
  } catch (...) {
    // Errors stay in here, so one unreachable window does not break off awaitAll for the rest.
    VnLogger::error(tagged(u"_doSendSplitScreenEvent"_s, u"failed to send to sub window: "_s +
                                                            rd_vm_text::errorText(std::current_exception())));
  }
}

QCoro::Task<> RemoteDesktopVM::_onSplitScreenReady(int channel) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdSplitScreenData* data = propertyData.getSplitScreenDataByChannelId(channel);
  // The record can be gone already when the screen was closed while its window was still starting.
  if (!data) {
    VnLogger::error(tagged(u"_onSplitScreenReady"_s, u"channelId="_s + QString::number(channel) +
                                                        u" not found in splitScreenData"_s));
    co_return;
  }
  // Set before the waiting events go out, so events raised from now on are sent directly and are
  // not added to a list nobody empties again.
  data->isReady = true;
  VnLogger::info(tagged(u"_onSplitScreenReady"_s, u"channelId="_s + QString::number(channel) + u" is ready, flushing "_s +
                                                     QString::number(data->pendingEvents.size()) + u" pending events"_s));
  // Emptied in one step before any sending, so nothing goes out twice and the record is not needed
  // after the first await.
  const QList<QVariantMap> queued = std::exchange(data->pendingEvents, {});
  std::vector<QCoro::Task<>> sending;
  for (const QVariantMap& message : queued) sending.push_back(_doSendSplitScreenEvent(channel, message));
  co_await awaitAll(std::move(sending));
}

// --- Receivers.

QCoro::Task<QVariant> RemoteDesktopVM::_runMethodSplitScreenEvent(QVariantMap message, qint64 sender) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const QString type = message.value(u"eventType"_s).toString();
  // Leaves a trace of each refusal. The caller of the event gets an invalid value back, where a
  // handled event answers true.
  const auto refuse = [&type, sender] {
    VnLogger::warning(tagged(u"_runMethodSplitScreenEvent"_s, u"refused "_s + type + u" from window "_s +
                                                                 QString::number(sender)));
  };
  // Only the rightful peer may drive these events: the main session window named in this
  // window's key code, or a split-screen window of this session.
  if (isMainToSplitEvent(type) && sender != 0) {
    // A main session window takes none of them from another window.
    const QString mainWindow = isSplitScreenWindow ? SubWindowUtils::extractMainWindowIdFromVornRemoteSplitScreenKeyCode(
                                                         windowKeyCode)
                                                         .value_or(QString())
                                                   : QString();
    // If this window's key code names window 3, an event from window 5 is refused. In a main
    // session window the name stays empty, so these events are turned down from any sender other
    // than 0.
    if (mainWindow.isEmpty() || QString::number(sender) != mainWindow) {
      refuse();
      co_return QVariant();
    }
  }
  if ((type == u"splitScreenEventReady"_s || type == u"splitScreenEventQueryClipPermission"_s) && !isSplitScreenWindow &&
      sender != 0) {
    bool known = false;
    // The cheap test first: the ids stored when the windows were opened.
    for (const QString& windowId : std::as_const(splitScreenWindowIds)) known = known || windowId == QString::number(sender);
    if (!known) {
      // An id is stored only by the callback from opening, so a window that reports ready earlier
      // is not yet known here and is looked up in the registry.
      QCoro::Task<QVariant> reading = RemoteDesktopVMServices::instance().sendMessageToMain(u"getMainWindowMap"_s);
      const QVariant registry = co_await std::move(reading);
      // Tries the key codes of screens 1 to 4, which covers the four-screen limit of
      // supportsSplitScreen.
      for (int i = 1; i < 5 && !known; ++i) known = registryWindowId(registry, _getSplitScreenKeyCode(i)) == QString::number(sender);
    }
    if (!known) {
      refuse();
      co_return QVariant();
    }
  }
  const auto connector = _interface();
  const QVariant mode = message.value(u"mode"_s);
  if (type == u"splitScreenEventSwitchFps"_s) {
    if (isSplitScreenWindow && connector) {
      // As with the next few events, this window's own channelId is used and not the one in the
      // message, so the setting lands on the screen shown here.
      connector->setFps(readInt(message.value(u"fps"_s)), channelId, readBool(message.value(u"isLock"_s)));
    }
  } else if (type == u"splitScreenEventSwitchHdr"_s) {
    if (isSplitScreenWindow && connector) {
      connector->controlDesktopSetHdr(readBool(message.value(u"boolValue"_s)), readBool(message.value(u"autoswitch"_s)),
                                      channelId);
    }
  } else if (type == u"splitScreenEventSwitchDesktopMode"_s) {
    if (isSplitScreenWindow && connector) {
      connector->_switchDesktopMode(readInt(mode), channelId);
      _debugLog(u"[remote_desktop_vm_menu_screen] [_runMethodSplitScreenEvent] SPLIT_SCREEN_EVENT_SWITCH_DESKTOP_MODE "
                u"switchDesktopMode: "_s + QString::number(readInt(mode)) + u", channelId: "_s + QString::number(channelId));
    }
  } else if (type == u"splitScreenEventSwitchClarity"_s) {
    if (isSplitScreenWindow && connector) {
      // The height goes in first and the width second.
      connector->setLimitSize(readInt(message.value(u"height"_s)), readInt(message.value(u"width"_s)), channelId);
    }
  } else if (type == u"splitScreenEventSwitchRenderMode"_s) {
    const int index = readInt(mode);
    // 0 means intellect, 1 means d3D and anything else software. A mode that cannot be read counts
    // as 0.
    QCoro::Task<> rendering =
        switchRenderModel(index == 0 ? RenderMode::intellect : index == 1 ? RenderMode::d3D : RenderMode::software);
    co_await std::move(rendering);
  } else if (type == u"splitScreenEventSwitchHardDecode"_s) {
    switchHardDecode(readBool(message.value(u"boolValue"_s)));
  } else if (type == u"splitScreenEventSwitchBitrate"_s) {
    switchBitrate(readReal(message.value(u"bit"_s)));
    // Asks the remote for a refresh so that a picture with the new bitrate follows.
    if (connector) connector->_controlDesktopRefresh();
  } else if (type == u"splitScreenEventSwitchFitMode"_s) {
    QCoro::Task<> fitting =
        switchFitMode(readInt(mode) == 0 ? DesktopResolutionType::origin : DesktopResolutionType::auto_);
    co_await std::move(fitting);
  } else if (type == u"splitScreenEventSwitchPrtc"_s) {
    switchPRTCDesktop(readBool(message.value(u"boolValue"_s)));
  } else if (type == u"splitScreenEventReconnect"_s) {
    // Enables the channel again; the last argument is true only here, where the channel was in use
    // before.
    if (isSplitScreenWindow) enableSubDisplayChannel(channelId, true, true);
  } else if (type == u"splitScreenEventMousePermission"_s) {
    // The right is stored first, then passed on, then applied. In a split-screen window the
    // passing on returns at once.
    enableControl = readBool(message.value(u"boolValue"_s));
    QCoro::Task<> syncing = syncAllSplitScreenMousePermission();
    co_await std::move(syncing);
    // The event alone does not give control: it must also be a desktop session and not a view-only
    // one.
    updatePluginEnableControl(pluginType == PluginType::desktop && enableControl && !isDeskViewOnly);
  } else if (type == u"splitScreenEventFileDrag"_s) {
    if (readBool(message.value(u"boolValue"_s))) {
      enableDrag();
    } else {
      disableDrag();
    }
  } else if (type == u"splitScreenEventWhiteboard"_s) {
    setWhiteBoardVisiable(readBool(message.value(u"boolValue"_s)));
  } else if (type == u"splitScreenEventOnImageInfo"_s) {
    const int width = readInt(message.value(u"deviceWidth"_s));
    const int height = readInt(message.value(u"deviceHeight"_s));
    const int channel = readInt(message.value(u"channelId"_s));
    _debugLog(u"[remote_desktop_vm] [_runMethodSplitScreenOnImageInfoNotify] width="_s + QString::number(width) +
              u", height="_s + QString::number(height) + u", channelId="_s + QString::number(channel) +
              u"], currentChannelId="_s + QString::number(channelId));
    // The new picture size has to be taken in before the surface is sized from it.
    QCoro::Task<> informing = _onImageInfo(width, height, channel);
    co_await std::move(informing);
    QCoro::Task<> sizing = refreshSurfaceViewSize();
    co_await std::move(sizing);
  } else if (type == u"splitScreenEventActiveWindow"_s) {
    if (isSplitScreenWindow) {
      bool ok = false;
      const qint64 own = RemoteDesktopVMServices::instance().subWindowId().value_or(QString()).toLongLong(&ok);
      // Without a usable window id there is nothing to raise, and the event still answers true.
      if (ok && own != -1) {
        QCoro::Task<> raising = RemoteDesktopVMServices::instance().restoreWindow(own);
        co_await std::move(raising);
      }
    }
  } else if (type == u"splitScreenEventCloseYourself"_s) {
    if (isSplitScreenWindow) {
      QCoro::Task<> closing = _runMethodSplitScreenCloseYourself();
      co_await std::move(closing);
    }
  } else if (type == u"splitScreenEventReady"_s) {
    // Only the main window keeps the records, so only it can release the waiting events.
    if (!isSplitScreenWindow) {
      QCoro::Task<> flushing = _onSplitScreenReady(readInt(message.value(u"channelId"_s)));
      co_await std::move(flushing);
    }
  } else if (type == u"splitScreenEventQueryClipPermission"_s) {
    if (isSplitScreenWindow) co_return QVariant();
    const std::shared_ptr<VNHost> record = host();
    // Both rights read as false while there is no host, so an unknown state grants nothing.
    const bool clip = record && record->isClip();
    const bool drag = record && record->isDragdrop();
    co_return QVariantMap{{u"isClip"_s, clip}, {u"isDragdrop"_s, drag}};
  }
  // Also the answer for a type that none of the branches knows, so true does not prove that
  // something was done.
  co_return true;
}

// The split window's own teardown, in the order of menuActionQuit but without the question and the
// folder share. The main window asks for it with the close event.
QCoro::Task<> RemoteDesktopVM::_runMethodSplitScreenCloseYourself() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  QCoro::Task<> releasing = releaseTexture();
  co_await std::move(releasing);
  const std::shared_ptr<VNHost> record = host();
  // Without a host the main window still gets the notice, with empty ids.
  QCoro::Task<> telling = services.pluginDidDisconnected(record && record->fcStateInfo ? record->fcStateInfo->fastcode : QString(),
                                                         record ? isFastCodeControl() : false, pluginType,
                                                         record ? record->remoteId() : QString());
  co_await std::move(telling);
  // The window hides at once; its engine goes only after the disconnect was sent, so the
  // close never drops it.
  const std::optional<QString> own = services.subWindowId();
  QCoro::Task<> hiding = services.moveWindowOutOfSight(own ? _windowIdNumber() : -1);
  co_await std::move(hiding);
  VnLogger::info(u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] closing current sub plugin window page"_s);
  VnLogger::info(u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] executing menu quit action"_s);
  // The disconnect goes before the close of the page, as the engine that sends it goes down with
  // the window.
  menuQuit();
  QCoro::Task<> closing = services.closeCurrentSubPluginWindowPage(u"kRemoteDesktopWindowCloseTargetIdTag"_s, {});
}

QCoro::Task<> RemoteDesktopVM::checkFirstSplitScreenGuide() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  if (isSplitScreenWindow || !supportsSplitScreen()) co_return;
  QCoro::Task<bool> checking = RemoteDesktopVMServices::instance().checkNeedSplitScreenGuide();
  const bool due = co_await std::move(checking);
  _debugLog(tagged(u"checkFirstSplitScreenGuide"_s, u"checkFirstSplitScreenGuide needGuide="_s + (due ? u"true"_s : u"false"_s)));
  // The answer may arrive after the session has ended, in which case the guide is no longer shown.
  if (!due || isDisposed) co_return;
  isSplitScreenGuideShown = true;
  _notifyListeners();
}

// Handles the word from a split window that it has closed. The key code must belong to this remote
// and the sender must own it; then the screen is taken off the list and the mode is switched off
// if none is left.
QCoro::Task<> RemoteDesktopVM::_onSplitScreenCloseNotify(QString keyCode, qint64 sender) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  if (keyCode.isEmpty()) {
    VnLogger::error(tagged(u"_onSplitScreenCloseNotify"_s, u"keyCode is empty"_s));
    co_return;
  }
  RdPropertyData& p = propertyData;
  try {
    const auto connector = _interface();
    const std::shared_ptr<VNHost> connected = connector ? connector->host() : nullptr;
    const std::optional<QString> remote = SubWindowUtils::extractRemoteIdFromVornRemoteSplitScreenKeyCode(keyCode);
    // The notice may concern another session, so a key code of a different remote is dropped with
    // just a debug line. So is one that arrives when no host is connected.
    if (!remote || !connected || *remote != connected->remoteId()) {
      _debugLog(tagged(u"_onSplitScreenCloseNotify"_s, u"not a current remote split screen keyCode: "_s + keyCode));
      co_return;
    }
    const std::optional<qint64> index = SubWindowUtils::extractScreenIndexFromVornRemoteSplitScreenKeyCode(keyCode);
    if (!index) {
      VnLogger::error(tagged(u"_onSplitScreenCloseNotify"_s, u"not a split screen keyCode: "_s + keyCode));
      co_return;
    }
    // Only the split-screen window of that key code may say it closed.
    if (sender != 0 && splitScreenWindowIds.value(static_cast<int>(*index)) != QString::number(sender)) {
      QCoro::Task<QVariant> reading = RemoteDesktopVMServices::instance().sendMessageToMain(u"getMainWindowMap"_s);
      const QVariant registry = co_await std::move(reading);
      if (registryWindowId(registry, keyCode) != QString::number(sender)) {
        VnLogger::warning(tagged(u"_onSplitScreenCloseNotify"_s, u"refused splitScreenCloseNotify from window "_s +
                                                                    QString::number(sender)));
        co_return;
      }
    }
    VnLogger::info(tagged(u"_onSplitScreenCloseNotify"_s, u"keyCode="_s + keyCode + u", screenIndex="_s + QString::number(*index)));
    // With three screens only 0 to 2 are valid. Others are logged and leave the list as it is.
    if (*index < 0 || *index >= p.screenCount) {
      VnLogger::error(tagged(u"_onSplitScreenCloseNotify"_s, u"invalid screenIndex: "_s + QString::number(*index) +
                                                                u", screenCount: "_s + QString::number(p.screenCount)));
    } else {
      p.setSplitScreenEnable(static_cast<int>(*index), false);
      QStringList list;
      for (const int screen : p.splitScreenEnableList) list << QString::number(screen);
      VnLogger::info(tagged(u"_onSplitScreenCloseNotify"_s, u"updated splitScreenEnableList: ["_s + list.join(u", "_s) + u"]"_s));
    }
  } catch (...) {
    VnLogger::error(tagged(u"_onSplitScreenCloseNotify"_s, u"error: "_s + rd_vm_text::errorText(std::current_exception())));
  }
  // Reached after an error as well. If screens 0 and 1 were on and window 1 closed, one entry is
  // left and split screen goes off, this time with the choice saved, because the session itself
  // goes on.
  canCloseSwitchSplitScreen(isDisposed);
  if (!isDisposed) buildRdMenuList();
}

// Run by a split-screen window to ask its main window for the clipboard and drag rights. The
// result is a map with isClip and isDragdrop, or an invalid value when this is no split window,
// the question failed or it was refused.
QCoro::Task<QVariant> RemoteDesktopVM::_queryHostClipPermissionFromMainScreen() {
  if (!isSplitScreenWindow) co_return QVariant();
  // The main window's id is read from this window's own key code, where _getSplitScreenKeyCode put
  // it.
  const QString mainWindow =
      SubWindowUtils::extractMainWindowIdFromVornRemoteSplitScreenKeyCode(windowKeyCode).value_or(QString());
  if (mainWindow.isEmpty()) {
    VnLogger::error(tagged(u"_queryHostClipPermissionFromMainScreen"_s, u"mainWindowsId is empty"_s));
    co_return QVariant();
  }
  try {
    QCoro::Task<QVariant> asking = RemoteDesktopVMServices::instance().sendMessageToWindow(
        u"splitScreenNotify"_s, mainWindow, {{u"eventType"_s, u"splitScreenEventQueryClipPermission"_s}});
    const QVariant answer = co_await std::move(asking);
    co_return answer;
  } catch (...) {
    VnLogger::error(tagged(u"_queryHostClipPermissionFromMainScreen"_s,
                           u"failed: "_s + rd_vm_text::errorText(std::current_exception())));
  }
  co_return QVariant();
}
