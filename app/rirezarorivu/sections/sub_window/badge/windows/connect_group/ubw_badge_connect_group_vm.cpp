#include "ubw_badge_connect_group_vm.h"

#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <variant>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "change_control_connect_helper.h"
#include "fast_code_utils.h"
#include "global.h"
#include "l10n.h"
#include "mouse_helper.h"
#include "multi_window.h"
#include "toast/pexa_toast.h"
#include "right_bottom_window_y_helper.h"
#include "shell_helper.h"
#include "sub_master_os_type.h"
#include "sub_window_store.h"
#include "track_log.h"
#include "ubw_device_const.h"
#include "vn_rpcclient_mgr.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<UbwBadgeConnectGroupServices>& installed() {
  static std::shared_ptr<UbwBadgeConnectGroupServices> services;
  return services;
}

UbwBadgeConnectGroupServices& services() { return UbwBadgeConnectGroupServices::instance(); }

void debugPrint(const QString& text) { windowDebugPrint(text); }

QString errorText(std::exception_ptr error) { return windowErrorText(error); }

double realOf(const QCborValue& value) {
  if (value.isInteger()) return double(value.toInteger());
  if (value.isDouble() && std::isfinite(value.toDouble())) return value.toDouble();
  return 0;
}

}  // namespace

// ---- services

QCoro::Task<bool> UbwBadgeConnectGroupServices::accountIsLogined() {
  co_return co_await SubWindowStore::share().getAccountIsLogined();
}

QCoro::Task<std::optional<bool>> UbwBadgeConnectGroupServices::isLocalMouse() {
  co_return co_await MouseHelper::isLocalMouse();
}

void UbwBadgeConnectGroupServices::sendDataAnalysisEvent(const QString& clientPage, const QString& action,
                                                         const QString& value) {
  TrackLog::Event event;
  event.clientPage = clientPage;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

qint64 UbwBadgeConnectGroupServices::rightsMask(qint64 newsCppIndex) {
  std::optional<ServicePropertyValue> value;
  try {
    value = VNRpcclientMgr::share().getServiceProperty(12, QString::number(newsCppIndex));
  } catch (const std::exception& error) {
    debugPrint(u"连接组子窗口 rightsMask error:"_s + QString::fromUtf8(error.what()));
    return 0;
  }
  if (!value) return 0;
  if (const auto* number = std::get_if<qint64>(&*value)) return *number;
  if (const auto* text = std::get_if<QString>(&*value)) return text->trimmed().toLongLong();
  return 0;
}

QCoro::Task<> UbwBadgeConnectGroupServices::openFastcodeDesktopConnect(QString fastCode) {
  co_await ChangeControlConnectHelper::_openFastcodeDesktopConnect(fastCode);
}

void UbwBadgeConnectGroupServices::showToast(QWidget* context, const QString& text) {
  QWidget* root = Global::appContextOrNull();
  PexaToast::showToast(root != nullptr ? root : context, text);
}

QCoro::Task<bool> UbwBadgeConnectGroupServices::openUrl(QString url) {
  co_return co_await ShellHelper::openUrl(url);
}

// A sub-window engine does not run the main window's start-up, which reads the screen's metrics:
// the window reads them itself the first time it needs them.
double UbwBadgeConnectGroupServices::deviceWidth() {
  if (UbwDeviceConst::deviceWidth() <= 0) UbwDeviceConst::init();
  return UbwDeviceConst::deviceWidth();
}

double UbwBadgeConnectGroupServices::deviceHeight() {
  if (UbwDeviceConst::deviceHeight() <= 0) UbwDeviceConst::init();
  return UbwDeviceConst::deviceHeight();
}

UbwBadgeConnectGroupServices& UbwBadgeConnectGroupServices::instance() {
  static UbwBadgeConnectGroupServices defaults;
  return installed() ? *installed() : defaults;
}

void UbwBadgeConnectGroupServices::install(std::shared_ptr<UbwBadgeConnectGroupServices> services) {
  installed() = std::move(services);
}

// ---- the view model

UBWBadgeConnectGroupVM::UBWBadgeConnectGroupVM(std::shared_ptr<UbwGroupItemList> dataList, bool isLogin,
                                               QString verifyCodeRule, qint64 windowId,
                                               UbwBadgeConnectGroupWindowModel windowModel, QObject* parent)
    : UbwVmResetFrame(parent),
      _dataList(dataList ? std::move(dataList) : std::make_shared<UbwGroupItemList>()),
      _windowId(windowId),
      _windowModel(std::move(windowModel)),
      _isLogin(isLogin),
      _verifyCodeRule(std::move(verifyCodeRule)) {
  ControlUtils::setControllingDataList(_dataList);
  sortDataList();
}

UBWBadgeConnectGroupVM::~UBWBadgeConnectGroupVM() {
  *_alive = false;
  for (const auto& timer : std::as_const(_foldTimers)) timer->cancel();
}

void UBWBadgeConnectGroupVM::setDataList(std::shared_ptr<UbwGroupItemList> list) {
  _dataList = list ? std::move(list) : std::make_shared<UbwGroupItemList>();
}

void UBWBadgeConnectGroupVM::runDetached(QCoro::Task<> task, const QString& what) {
  [](QCoro::Task<> inner, QString label) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (...) {
      debugPrint(label + errorText(std::current_exception()));
    }
  }(std::move(task), what);
}

bool UBWBadgeConnectGroupVM::isDesktopPlatform(const UbwGroupItemModel& row) {
  const SubMasterOsType os = SubMasterOsTypes::fromString(row.cppControlModel.os());
  return os == SubMasterOsType::windows || os == SubMasterOsType::linux || os == SubMasterOsType::macOS;
}

bool UBWBadgeConnectGroupVM::showsRiskLine(const UbwGroupItemModel& row, bool isLogin, const QString& verifyCodeRule) {
  return !isLogin && verifyCodeRule == u"0"_s && !row.mBAllowControl;
}

double UBWBadgeConnectGroupVM::expandedHeightFor(const UbwGroupItemList& rows, bool isLogin,
                                                 const QString& verifyCodeRule) {
  double height = 50;
  if (rows.isEmpty()) return height;
  for (const UbwGroupItemPtr& row : rows) {
    if (!row) continue;
    height += 36;
    if (!row->isExpanded) continue;
    if (showsRiskLine(*row, isLogin, verifyCodeRule)) height += 32;
    if (row->cppControlModel.plugin() == u"desktop"_s && isDesktopPlatform(*row)) height += 32;
    if (!row->browsingPath.isEmpty()) height += 25;
    const qsizetype records = row->fileRecords ? row->fileRecords->size() : 0;
    const std::optional<qint64> kind = row->transferringFile ? row->transferringFile->updatetype : std::nullopt;
    if (kind && (*kind == 0 || *kind == 1) && records <= 3) height += 48;
    height += 20.0 * double(std::min<qsizetype>(records, 5));
  }
  return height + 12;
}

std::optional<int> UBWBadgeConnectGroupVM::_getWindowVerticalMargin(double y, double height, double screenHeight) {
  if (!(screenHeight > 0)) return std::nullopt;
  const double top = std::min(y, screenHeight - height);
  if (top / screenHeight > 0.5) return int(screenHeight - top - height);
  return top < 0 ? 0 : int(top);
}

void UBWBadgeConnectGroupVM::sortDataList() {
  ControlUtils::sortDataList(*_dataList);
  Q_EMIT changed();
}

void UBWBadgeConnectGroupVM::republish() {
  ControlUtils::setControllingDataList(_dataList);
  Q_EMIT changed();
}

void UBWBadgeConnectGroupVM::addDataAction(UbwGroupItemPtr row) {
  if (!row) return;
  const qint64 index = row->newsCppIndex();
  for (const UbwGroupItemPtr& item : std::as_const(*_dataList)) {
    if (item && item->newsCppIndex() == index) return;
  }
  for (const UbwGroupItemPtr& item : std::as_const(*_dataList)) {
    if (item) item->isExpanded = false;
  }
  row->isExpanded = true;
  _dataList->append(std::move(row));
  sortDataList();
  ControlUtils::setControllingDataList(_dataList);
  runDetached(expandAction(true), u"连接组子窗口 expandAction error:"_s);
  autoFoldAfterFiveSeconds();
}

QCoro::Task<> UBWBadgeConnectGroupVM::expandAction(bool expand) {
  const std::shared_ptr<bool> alive = _alive;
  const bool signedIn = co_await services().accountIsLogined();
  if (!*alive) co_return;
  if (signedIn) {
    _isWindowExpanded = expand;
    runDetached(updateWindowSize(), u"连接组子窗口 updateWindowSize error:"_s);
    co_return;
  }
  const AppLocalizations& texts = l10n();
  const QCborMap inner{{u"newname"_s, texts.searchRemoteHelp()}, {u"chatMsg"_s, texts.foldRemoteNotifyLoginTips()}};
  const QCborMap payload{{u"innerMap"_s, inner}};
  const QString method = u"connectRemoteLoginTips"_s;
  co_await AppWindowManager::share().sendMessageToMain(method, payload);
}

void UBWBadgeConnectGroupVM::autoFoldAfterFiveSeconds() {
  // Every start and every added controller schedules one more fold; none is cancelled, only the
  // window's end drops them.
  const std::weak_ptr<bool> alive = _alive;
  std::shared_ptr<vn::toolkit::Timer> timer = vn::toolkit::singleShot(kAutoFoldMs, [this, alive] {
    if (alive.expired() || !*alive.lock()) return;
    runDetached(
        [](UBWBadgeConnectGroupVM* self, std::weak_ptr<bool> guard) -> QCoro::Task<> {
          const bool signedIn = co_await services().accountIsLogined();
          if (guard.expired() || !*guard.lock() || !signedIn) co_return;
          co_await self->expandAction(false);
        }(this, alive),
        u"连接组子窗口 autoFold error:"_s);
  });
  _foldTimers.removeIf([](const std::shared_ptr<vn::toolkit::Timer>& t) { return !t || !t->isActive(); });
  _foldTimers.append(std::move(timer));
}

void UBWBadgeConnectGroupVM::foldCellIndexAction(qsizetype index) {
  if (index < 0 || index >= _dataList->size()) return;
  for (qsizetype i = 0; i < _dataList->size(); ++i) {
    const UbwGroupItemPtr& row = _dataList->at(i);
    if (!row) continue;
    row->isExpanded = i == index ? !row->isExpanded : false;
  }
  runDetached(updateWindowSize(), u"连接组子窗口 updateWindowSize error:"_s);
}

QCoro::Task<> UBWBadgeConnectGroupVM::updateWindowSize() {
  const std::shared_ptr<bool> alive = _alive;
  try {
    double width = kExpandedWidth;
    double height = kFoldedHeight;
    if (_isWindowExpanded) {
      _expandedHeight = expandedHeightFor(*_dataList, _isLogin, _verifyCodeRule);
      height = _expandedHeight;
    } else {
      width = _hasVoicing ? kFoldedVoiceWidth : kFoldedWidth;
      // The unfolded view must never paint into the badge.
      if (_showExpandedContent) {
        _showExpandedContent = false;
        Q_EMIT changed();
      }
    }
    const bool expanded = _isWindowExpanded;
    // A placement the window has already been given is not asked again: a burst of progress
    // messages of the same size costs the window host nothing. A dragged window is always placed
    // from where it is now.
    const Placement placement{width, height, expanded};
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    if (host != nullptr && !_hasDragged && _placed == placement) host = nullptr;
    if (host != nullptr) {
      _placed = placement;
      vn::toolkit::WindowController window(*host, _windowId);
      if (_hasDragged) {
        const QCborMap frame = co_await window.frame();
        if (!*alive) co_return;
        if (frame.contains(u"y"_s)) {
          const double top = realOf(frame.value(u"y"_s)) / _pixelRatio;
          const QRectF place(services().deviceWidth() - width, top, width, height);
          co_await window.setFrame(place, vn::toolkit::MonitorPlacement::current, 1.0);
        }
      } else {
        co_await window.setAlignmentPosition(double(qint64(width)), double(qint64(height)),
                                             vn::toolkit::WindowAlignment::bottomRight, 0, 0,
                                             vn::toolkit::MonitorPlacement::root);
      }
      if (!*alive) co_return;
      co_await window.setCornerRadius(10, expanded ? 15 : 9);
      if (!*alive) co_return;
    }
    _showExpandedContent = _isWindowExpanded;
    Q_EMIT changed();
  } catch (...) {
    _placed.reset();
    debugPrint(u"连接组子窗口 updateWindowSize error:"_s + errorText(std::current_exception()));
  }
}

void UBWBadgeConnectGroupVM::startDragging() {
  _hasDragged = true;
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) return;
  runDetached(
      [](vn::toolkit::MultiWindow* windows, qint64 id) -> QCoro::Task<> {
        vn::toolkit::WindowController window(*windows, id);
        co_await window.startDragging();
      }(host, _windowId),
      u"连接组子窗口 startDragging error:"_s);
}

QCoro::Task<> UBWBadgeConnectGroupVM::updateWindowsYPosion() {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  const std::shared_ptr<bool> alive = _alive;
  vn::toolkit::WindowController window(*host, _windowId);
  const QCborMap frame = co_await window.frame();
  if (!*alive || frame.isEmpty()) co_return;
  const double y = realOf(frame.value(u"y"_s)) / _pixelRatio;
  const double height = realOf(frame.value(u"height"_s)) / _pixelRatio;
  const double width = realOf(frame.value(u"width"_s)) / _pixelRatio;
  const double screenHeight = services().deviceHeight();
  if (!(screenHeight > 0)) co_return;
  const auto alignment = y / screenHeight > 0.5 ? vn::toolkit::WindowAlignment::bottomRight
                                                : vn::toolkit::WindowAlignment::topRight;
  const int margin = _getWindowVerticalMargin(y, height, screenHeight).value_or(0);
  _placed.reset();
  co_await window.setAlignmentPosition(double(qint64(width)), double(qint64(height)), alignment, margin, 0,
                                       vn::toolkit::MonitorPlacement::root);
}

void UBWBadgeConnectGroupVM::afterRemoval() {
  _dataList = ControlUtils::dataList();
  Q_EMIT changed();
  if (!_dataList->isEmpty()) {
    runDetached(updateWindowSize(), u"连接组子窗口 updateWindowSize error:"_s);
  } else {
    runDetached(closeMyselfWindow(), u"连接组子窗口 closeMyselfWindow error:"_s);
  }
}

void UBWBadgeConnectGroupVM::removeDataAction(qint64 newsCppIndex) {
  ControlUtils::removeDataAction(newsCppIndex);
  afterRemoval();
}

QCoro::Task<> UBWBadgeConnectGroupVM::hangUpDisconnectAction(qint64 newsCppIndex) {
  const std::shared_ptr<bool> alive = _alive;
  try {
    co_await ControlUtils::hangUpDisconnectAction(newsCppIndex);
  } catch (...) {
    debugPrint(u"ubw_badge_connect_group_view_model：hangUpDisconnectAction报错了:"_s +
               errorText(std::current_exception()));
  }
  if (*alive) afterRemoval();
}

void UBWBadgeConnectGroupVM::hangUpVoiceAction(qint64 newsCppIndex) {
  const std::optional<bool> anyVoice = ControlUtils::hangUpVoiceAction(newsCppIndex);
  if (!anyVoice) return;
  _hasVoicing = *anyVoice;
  Q_EMIT changed();
}

void UBWBadgeConnectGroupVM::closeAllConnectAction() {
  ControlUtils::closeAllConnectAction();
  _dataList = ControlUtils::dataList();
  Q_EMIT changed();
  if (_dataList->isEmpty()) runDetached(closeMyselfWindow(), u"连接组子窗口 closeMyselfWindow error:"_s);
}

void UBWBadgeConnectGroupVM::rpcDisconnectClearData() {
  ControlUtils::rpcDisconnectClearData();
  _dataList = ControlUtils::dataList();
  Q_EMIT changed();
  runDetached(closeMyselfWindow(), u"连接组子窗口 closeMyselfWindow error:"_s);
}

QCoro::Task<> UBWBadgeConnectGroupVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    try {
      vn::toolkit::WindowController window(*host, _windowId);
      co_await window.setDragDashedBox(false);
    } catch (...) {
      debugPrint(u"连接组子窗口 setDragDashedBox error:"_s + errorText(std::current_exception()));
    }
  }
  QString keyCode = _windowModel.keyCode.isEmpty() ? u"badgeConnectGroup"_s : _windowModel.keyCode;
  co_await RightBottomWindowYHelper::deleteWindow(keyCode);
  co_await AppWindowCreateManager::share().closeWindow();
}

QCoro::Task<> UBWBadgeConnectGroupVM::askCloseThisConnectAction(qint64 newsCppIndex, CancelConfirmInterruptType type,
                                                               qsizetype index) {
  const std::shared_ptr<bool> alive = _alive;
  co_await ControlUtils::askCloseThisConnectAction(_windowModel.clientIdx, newsCppIndex, type, index);
  if (*alive) Q_EMIT changed();
}

QCoro::Task<> UBWBadgeConnectGroupVM::chatWithThisConnectAction(qint64 newsCppIndex, QString peername) {
  co_await ControlUtils::chatWithThisConnectAction(_windowModel.clientIdx, newsCppIndex, peername);
}

QCoro::Task<> UBWBadgeConnectGroupVM::startVoiceAction(qint64 newsCppIndex) {
  co_await ControlUtils::startVoiceAction(_windowModel.clientIdx, newsCppIndex);
}

QCoro::Task<> UBWBadgeConnectGroupVM::sendChangeControlRequest(qint64 newsCppIndex, QWidget* toastContext) {
  QString code;
  for (const UbwGroupItemPtr& row : std::as_const(*_dataList)) {
    if (row && row->newsCppIndex() == newsCppIndex) {
      code = row->cppControlModel.peerFastcode();
      break;
    }
  }
  code = FastCodeUtils::getFastCodeRemovePrefix(FastCodeUtils::trimString(code));
  if (code.isEmpty()) {
    services().showToast(toastContext, l10n().connectGroupBadgePeerFastcodeMissing());
    co_return;
  }
  co_await services().openFastcodeDesktopConnect(code);
}

void UBWBadgeConnectGroupVM::setUpCheckBoxAction(qint64 newsCppIndex, qint64 iAuthorStatus, bool value,
                                                 qsizetype index, int kind) {
  ControlUtils::setUpCheckBoxAction(newsCppIndex, iAuthorStatus, value, index, kind);
  _dataList = ControlUtils::dataList();
  Q_EMIT changed();
}

// ---- locating a file

bool UBWBadgeConnectGroupVM::folderExists(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

void UBWBadgeConnectGroupVM::locateFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) {
    _handleNotFound(path);
  } else if (info.isFile()) {
    _handleFile(path);
  } else if (info.isDir()) {
    _handleDirectory(path);
  } else {
    ControlUtils::openFolderAllowEmpty();
  }
}

void UBWBadgeConnectGroupVM::_handleNotFound(const QString& path) { _openOrPrompt(QFileInfo(path).path()); }

void UBWBadgeConnectGroupVM::_handleFile(const QString& path) {
  if (QFileInfo(path).isFile()) {
    ControlUtils::locateFile(path);
  } else {
    _openOrPrompt(QFileInfo(path).path());
  }
}

void UBWBadgeConnectGroupVM::_handleDirectory(const QString& path) {
  if (folderExists(path)) {
    _openFolder(path);
  } else {
    _openOrPrompt(QFileInfo(path).path());
  }
}

void UBWBadgeConnectGroupVM::_openOrPrompt(const QString& folder) {
  if (folderExists(folder)) {
    _openFolder(folder);
    return;
  }
  debugPrint(u"文件夹不存在: "_s + folder + u", 打开文件管理器"_s);
  ControlUtils::openFolderAllowEmpty();
}

void UBWBadgeConnectGroupVM::_openFolder(const QString& folder) {
  runDetached(
      [](QString url) -> QCoro::Task<> {
        const bool opened = co_await services().openUrl(url);
        if (!opened) debugPrint(u"连接组子窗口 openFolder failed: "_s + url);
      }(QUrl::fromLocalFile(QDir(folder).absolutePath()).toString()),
      u"连接组子窗口 openFolder error:"_s);
}
