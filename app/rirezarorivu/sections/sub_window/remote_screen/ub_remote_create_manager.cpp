#include "ub_remote_create_manager.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include "app_localizations.h"
#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "ordered_json.h"
#include "remote_session_services.h"
#include "multi_window.h"
#include "sub_window_utils.h"
#include "time_source.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MonitorPlacement;

namespace {

const QString kPreCreateKeyCode = u"preCreateWindow"_s;
const QRectF kDefaultFrame(100, 100, 1000, 640);
constexpr qint64 kPreCreateDelayMs = 1500;

bool isSingleWindowFeature(PluginType type) {
  switch (type) {
    case PluginType::camera: case PluginType::file: case PluginType::cmd: case PluginType::ssh:
    case PluginType::restart: case PluginType::shutdown: case PluginType::rdp:
    case PluginType::portforward: return true;
    default: return false;
  }
}

bool isDesktopLike(PluginType type) {
  return type == PluginType::desktopWatch || type == PluginType::desktop ||
         type == PluginType::extendScreen || type == PluginType::fastcodeProject;
}

bool isFramed(PluginType type) {
  return type == PluginType::desktop || type == PluginType::desktopWatch ||
         type == PluginType::fastcodeProject;
}

bool isTabHostIndex(const QString& index) {
  return index == u"1"_s || index == u"0"_s || index == u"13"_s || index == u"18"_s;
}

// The start data as a map with the current theme; a map with only the theme when it is none.
QCborMap decodeWithTheme(const QString& startData) {
  const std::optional<QCborValue> decoded = vn::tool::parseOrderedJson(startData.toUtf8());
  QCborMap map = decoded && decoded->isMap() ? decoded->toMap() : QCborMap();
  map.insert(u"themeMode"_s, AppWindowCreateManager::currentThemeMode());
  return map;
}

double readRatio(const QCborMap& startData, const QString& failureLine) {
  const QCborValue value = startData.value(u"devicePixelRatio"_s);
  if (value.isUndefined() || value.isNull()) return 1.0;
  if (value.isDouble() || value.isInteger()) return value.toDouble();
  bool ok = false;
  const double ratio = windowValueText(value).toDouble(&ok);
  if (ok) return ratio;
  VnLogger::error(failureLine + u"not a number: "_s + windowValueText(value));
  return 1.0;
}

QCoro::Task<> sendQuietly(QString method, QString windowId, QCborMap payload) {
  try {
    co_await AppWindowManager::share().sendMessageToSub(method, windowId, payload);
  } catch (...) {
    VnLogger::error(u"[app_window_create_manager_remote] [createSubWindow] "_s + method +
                    u" to window "_s + windowId + u" failed: "_s +
                    windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> sendQuietlyToMain(QString method, QCborMap payload) {
  try {
    co_await AppWindowManager::share().sendMessageToMain(method, payload);
  } catch (...) {
    VnLogger::error(u"[app_window_create_manager_remote] [sessionWindowEnded] "_s + method + u" failed: "_s +
                    windowErrorText(std::current_exception()));
  }
}

// A pre-created window taken over soon after its creation may not serve messages yet: its start
// message then waits for it, at most this long, rather than being lost with the window left
// blank and unstarted.
constexpr qint64 kPreCreateReadyWaitMs = 15'000;
constexpr qint64 kPreCreateReadyStepMs = 50;

QCoro::Task<> sendWhenReady(QString method, QString windowId, QCborMap payload) {
  const qint64 deadline = vn::toolkit::monotonicMs() + kPreCreateReadyWaitMs;
  while (true) {
    try {
      co_await AppWindowManager::share().sendMessageToSub(method, windowId, payload);
      co_return;
    } catch (const vn::toolkit::MultiWindowError& error) {
      if (!error.message().endsWith(u" has no receiver yet"_s) || vn::toolkit::monotonicMs() >= deadline) {
        VnLogger::error(u"[app_window_create_manager_remote] [createSubWindow] "_s + method + u" to window "_s +
                        windowId + u" failed: "_s + error.message());
        co_return;
      }
    } catch (...) {
      VnLogger::error(u"[app_window_create_manager_remote] [createSubWindow] "_s + method + u" to window "_s +
                      windowId + u" failed: "_s + windowErrorText(std::current_exception()));
      co_return;
    }
    co_await vn::toolkit::sleepFor(kPreCreateReadyStepMs);
  }
}

}  // namespace

UBRemoteCreateManager& UBRemoteCreateManager::share() {
  static UBRemoteCreateManager manager;
  return manager;
}

void UBRemoteCreateManager::reset() {
  _preCreateTimers.clear();
  _preCreateInFlight = false;
}

void UBRemoteCreateManager::schedulePreCreate() {
  std::erase_if(_preCreateTimers, [](const auto& timer) { return !timer->isActive(); });
  _preCreateTimers.push_back(vn::toolkit::singleShot(kPreCreateDelayMs, [] {
    UBRemoteCreateManager::share().preCreateDesktopSubWindow();
  }));
}

QCoro::Task<> UBRemoteCreateManager::preCreateDesktopSubWindow() {
  RemoteCreateOptions options;
  options.isPreCreate = true;
  options.rpcClientIdx = RemoteSessionServices::instance().rpcClientIdx();
  co_await createSubWindow(QString(), QSizeF(1000, 640), PluginType::desktop, QString(), QString(),
                           std::move(options));
}

QCoro::Task<> UBRemoteCreateManager::closePreCreateDesktopSubWindow() {
  const WindowDataList data = co_await AppWindowManager::share().getMainWindowsData();
  for (const auto& [keyCode, entry] : data) {
    if (keyCode != kPreCreateKeyCode) continue;
    if (entry.windowId.isEmpty() || entry.windowId == u"-1"_s) continue;
    co_await AppWindowCreateManager::share().closeWindow(entry.windowId, QString());
  }
}

bool UBRemoteCreateManager::_findExistDesktopWindowCondition(
    const QString& keyCode, const std::optional<QString>& seamlessPath, const QString& remoteId,
    bool isCheckDesktop, std::optional<PluginType> pluginType) const {
  const auto parsed = SubWindowUtils::parseKeyCode(keyCode);
  if (!parsed || !parsed->isRemoteScreen()) return false;
  if (remoteId.isEmpty() || remoteId != parsed->value(u"remoteId"_s)) return false;
  const QString type = parsed->value(u"pluginType"_s);
  const bool hasSeamless = seamlessPath && !seamlessPath->isEmpty();
  if (type == u"6"_s && hasSeamless) return true;
  if (pluginType == PluginType::rdp && RemoteSessionServices::instance().isStartingSeamless(remoteId)) {
    return true;
  }
  if (isCheckDesktop) return type == u"1"_s || type == u"0"_s || type == u"13"_s;
  return false;
}

QCoro::Task<> UBRemoteCreateManager::createSubWindow(QString localFastcode, QSizeF minSize,
                                                     std::optional<PluginType> pluginType,
                                                     std::optional<QString> title,
                                                     QString visitCode,
                                                     RemoteCreateOptions options) {
  const PluginType feature = pluginType.value_or(PluginType::desktopWatch);
  const bool hasSeamless = options.seamlessPath && !options.seamlessPath->isEmpty();
  const bool single = options.subWindowIsMore || isSingleWindowFeature(feature) || hasSeamless;
  const QString remoteId = options.vnHost ? options.vnHost->remoteId() : QString();
  if (feature == PluginType::desktop || feature == PluginType::desktopWatch) minSize = QSizeF(300, 332);

  QString keyCode;
  if (options.isSplitScreen && options.extraData && options.extraData->contains(u"screenIndex"_s)) {
    keyCode = SubWindowUtils::makeVornRemoteSplitScreenKeyCode(
        remoteId, feature, options.extraData->value(u"screenIndex"_s).toInteger(),
        windowValueText(options.extraData->value(u"splitScreenMainWindowId"_s)));
  } else {
    keyCode = SubWindowUtils::makeVornRemoteDesktopKeyCode(remoteId, feature, options.instanceId);
  }

  auto model = std::make_shared<AppWindowRemoteModel>();
  model->subWindowIsMore = single;
  model->rootType = u"remote"_s;
  model->keyCode = options.isPreCreate ? kPreCreateKeyCode : keyCode;
  model->host = options.vnHost;
  model->pluginType = feature;
  model->visitCode = visitCode;
  model->localFastcode = localFastcode;
  model->title = title.value_or(QString());
  model->extraData = options.extraData;
  model->seamlessPath = options.seamlessPath;
  model->isFirstSeamless = options.isFirstSeamless;

  co_await dropEntriesOfEndedWindows();
  if (!options.isPreCreate && !options.isSplitScreen) {
    if (co_await reuseExisting(keyCode, model, remoteId, options)) co_return;
  }

  QCborMap start = model->toJsonFullMap();
  start.insert(u"windowContextFullTitleBar"_s, false);
  start.insert(u"windowInitDragFocus"_s, true);
  start.insert(u"windowShowSmallTaskWindow"_s, true);
  start.insert(u"windowNewFullTitleBar"_s, true);
  start.insert(u"windowResized"_s, true);
  start.insert(u"devicePixelRatio"_s, RemoteSessionServices::instance().devicePixelRatio());
  start.insert(u"precreate"_s, options.isPreCreate);
  start.insert(u"currentLocale"_s, LocaleSettingsController::instance().currentLocaleString());
  if (options.rpcClientIdx) start.insert(u"clientIdx"_s, *options.rpcClientIdx);
  if (feature == PluginType::file) start.insert(u"windowCollectionBehavior"_s, true);
  const QString startData = QString::fromUtf8(vn::tool::orderedJson(QCborValue(start)));

  const auto preCreated = AppMainWindowManager::share().entry(kPreCreateKeyCode);
  if (options.isPreCreate && (preCreated || _preCreateInFlight)) {
    // At most one hidden window: one that is still being created counts as there.
    VnLogger::info(u"[app_window_create_manager_remote] [createSubWindow] cancel the creation of the pre window as it exists"_s);
    co_return;
  }
  if (preCreated) {
    co_await takeOverPreCreated(preCreated->windowId, startData, model, remoteId, minSize, options);
  } else {
    co_await createNew(startData, model, remoteId, minSize, title, options);
  }
  if (!options.isPreCreate) schedulePreCreate();
}

QCoro::Task<> UBRemoteCreateManager::dropEntriesOfEndedWindows() {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  QList<qint64> open;
  try {
    QCoro::Task<QList<qint64>> listing = host->getAllSubWindowIds();
    open = co_await std::move(listing);
  } catch (...) {
    VnLogger::error(u"[app_window_create_manager_remote] [createSubWindow] open windows unknown: "_s +
                    windowErrorText(std::current_exception()));
    co_return;
  }
  QList<qint64> ended;
  QHash<qint64, QList<std::shared_ptr<AppWindowBaseModel>>> held;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    bool ok = false;
    const qint64 id = entry ? entry->windowId.toLongLong(&ok) : 0;
    if (!ok || id <= 0 || open.contains(id)) continue;
    if (!held.contains(id)) ended << id;
    held[id] << entry;
  }
  for (const qint64 id : ended) {
    VnLogger::warning(u"[app_window_create_manager_remote] [createSubWindow] window "_s + QString::number(id) +
                      u" has ended; its entries are removed"_s);
    AppMainWindowManager::share().removeMainWindowDataByWindowId(QString::number(id));
    sessionWindowEnded(id, held.value(id));
  }
}

void UBRemoteCreateManager::sessionWindowEnded(qint64 windowId,
                                               const QList<std::shared_ptr<AppWindowBaseModel>>& entries) {
  QStringList names;
  for (const auto& entry : entries) {
    if (!entry) continue;
    const auto parsed = SubWindowUtils::parseKeyCode(entry->keyCode);
    if (!parsed || !parsed->isRemoteScreen()) continue;
    const auto* remote = dynamic_cast<const AppWindowRemoteModel*>(entry.get());
    const std::optional<SessionHost> host = remote != nullptr ? remote->host : std::nullopt;
    const QString remoteId = parsed->value(u"remoteId"_s);
    bool ok = false;
    const int type = parsed->value(u"pluginType"_s).toInt(&ok);
    const QCborValue pluginType = ok ? QCborValue(type) : QCborValue(QCborValue::Null);
    sendQuietlyToMain(u"pluginDisconnectTag"_s,
                      cborMap(u"fastCode"_s, host ? host->fastcode() : QString(), u"remoteId"_s, remoteId,
                              u"isFastCode"_s, host && host->hasFastcodeState(), u"pluginType"_s, pluginType));
    QString name = host ? host->name() : QString();
    if (name.isEmpty() && remote != nullptr) name = remote->title;
    if (name.isEmpty()) name = remoteId;
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  if (names.isEmpty()) return;
  VnLogger::warning(u"[app_window_create_manager_remote] [sessionWindowEnded] window "_s + QString::number(windowId) +
                    u" ended with "_s + QString::number(names.size()) + u" sessions open"_s);
  RemoteSessionServices::instance().showToast(l10n().sessionEndedUnexpectedly(names.join(u", "_s)));
}

QCoro::Task<bool> UBRemoteCreateManager::reuseExisting(const QString& keyCode,
                                                       const std::shared_ptr<AppWindowRemoteModel>& model,
                                                       const QString& remoteId,
                                                       const RemoteCreateOptions& options) {
  AppWindowCreateManager& windows = AppWindowCreateManager::share();
  RemoteSessionServices& services = RemoteSessionServices::instance();
  const PluginType feature = model->pluginType;
  const std::optional<QString> seamless = options.seamlessPath;
  const bool hasSeamless = seamless && !seamless->isEmpty();
  QCborMap found;
  QString foundKeyCode = keyCode;
  if (isDesktopLike(feature)) {
    found = windows.findSubWindowByCondition([&](const QString& entryKey, const AppWindowBaseModel&) {
      return _findExistDesktopWindowCondition(entryKey, seamless, remoteId, true);
    });
    if (found.value(u"isCreated"_s).toBool()) foundKeyCode = found.value(u"keyCode"_s).toString();
  } else {
    found = windows.findSubWindowByCondition({}, keyCode);
  }

  if (feature == PluginType::rdp || hasSeamless) {
    const QCborMap conflict =
        windows.findSubWindowByCondition([&](const QString& entryKey, const AppWindowBaseModel&) {
          return _findExistDesktopWindowCondition(entryKey, seamless, remoteId, false, feature);
        });
    if (conflict.value(u"isCreated"_s).toBool()) {
      services.showSeamlessTips(l10n().rdQuitTitle(), l10n().seamlessAndRdpDoNotSupportAtTheSameTime());
      co_return true;
    }
  }

  if (found.value(u"isCreated"_s).toBool()) {
    if (services.currentSeamlessMark() && !hasSeamless) co_return true;
    const QString windowId = found.value(u"subWindowId"_s).toString();
    VnLogger::info(u"[app_window_create_manager_remote][createSubWindow] found exist window "_s +
                   windowId + u", current keycode "_s + keyCode);
    // A tool that asked for this session waits for the window that serves it, whichever it is.
    if (options.successTaskFun && options.taskId) options.successTaskFun(windowId, *options.taskId);
    if (options.isShowAtOnce) {
      if (feature == PluginType::rdp) {
        co_await sendQuietly(u"showRDPWindow"_s, windowId, QCborMap());
      } else {
        co_await windows.subWindowOutDock(windowId);
      }
    }
    const auto parsed = SubWindowUtils::parseKeyCode(foundKeyCode);
    if (parsed && parsed->isRemoteScreen()) {
      co_await sendQuietly(u"addTab"_s, windowId, cborMap(u"keyCode"_s, foundKeyCode));
    }
    if (hasSeamless && parsed) {
      if (parsed->value(u"pluginType"_s) == u"1"_s) {
        services.showSeamlessTips(l10n().quickApplication(), l10n().seamlessAndDeaktopWatchNotSupport());
      } else {
        const QString foundRemoteId = parsed->value(u"remoteId"_s);
        if (!services.checkIsDefaultFullScreen(foundRemoteId, QCborMap())) {
          co_await services.initIsDefaultFullScreen(foundRemoteId, windowId, seamless, QCborMap());
        }
        bool ok = false;
        const int type = parsed->value(u"pluginType"_s).toInt(&ok);
        // Named before the await: GCC 12 destroys a conditional's temporaries in a co_await
        // expression twice.
        const QCborValue pluginType = ok ? QCborValue(type) : QCborValue(QCborValue::Null);
        co_await sendQuietly(u"taskStartSeamlessMode"_s, windowId,
                             cborMap(u"remote_id"_s, foundRemoteId, u"plugin_type"_s, pluginType,
                                     u"innerMap"_s, cborMap(u"seamless_path"_s, *seamless)));
      }
    }
    co_return true;
  }

  if (!model->subWindowIsMore) {
    for (const auto& entry : AppMainWindowManager::share().entries()) {
      const auto parsed = SubWindowUtils::parseKeyCode(entry->keyCode);
      if (!parsed || !parsed->isRemoteScreen() || !isTabHostIndex(parsed->value(u"pluginType"_s)) ||
          entry->subWindowIsMore) {
        continue;
      }
      const QString windowId = entry->windowId;
      co_await windows.subWindowOutDock(windowId);
      model->windowId = windowId;
      AppMainWindowManager::share().putModel(model, false);
      VnLogger::info(u"[app_window_create_manager_remote][createSubWindow] add to window "_s +
                     windowId + u", current keycode "_s + keyCode);
      if (options.successTaskFun && options.taskId) options.successTaskFun(windowId, *options.taskId);
      co_await sendQuietly(u"addTab"_s, windowId, model->toJsonFullMap());
      co_return true;
    }
  }
  co_return false;
}

QCoro::Task<> UBRemoteCreateManager::takeOverPreCreated(QString preWindowId, QString startData,
                                                        std::shared_ptr<AppWindowRemoteModel> model,
                                                        QString remoteId, QSizeF minSize,
                                                        RemoteCreateOptions options) {
  model->windowId = preWindowId;
  AppMainWindowManager::share().removeMainWindowDataByKeyCode(kPreCreateKeyCode);
  AppMainWindowManager::share().putModel(model);
  const QCborMap start = decodeWithTheme(startData);
  const QString args = QString::fromUtf8(vn::tool::orderedJson(QCborValue(start)));
  VnLogger::info(u"[app_window_create_manager_remote][createSubWindow] use pre windowId "_s +
                 preWindowId + u",current keycode "_s + model->keyCode);
  if (options.successTaskFun && options.taskId) options.successTaskFun(preWindowId, *options.taskId);
  co_await sendWhenReady(u"pre_create_update_and_start"_s, preWindowId, cborMap(u"args"_s, args));
  if (isFramed(model->pluginType)) {
    co_await initPreCreateDesktopWindow(start, model->host, remoteId, preWindowId, model->title,
                                        model->seamlessPath);
  }
  if (options.isShowAtOnce) {
    AppWindowCreateManager& windows = AppWindowCreateManager::share();
    co_await windows.subWindowShow(preWindowId, options.frame, minSize);
    if (model->pluginType == PluginType::fastcodeProject) co_await windows.subWindowOutDock(preWindowId);
  }
}

QCoro::Task<> UBRemoteCreateManager::createNew(QString startData,
                                               std::shared_ptr<AppWindowRemoteModel> model,
                                               QString remoteId, QSizeF minSize,
                                               std::optional<QString> title,
                                               RemoteCreateOptions options) {
  const PluginType feature = model->pluginType;
  DesktopWindowFrameResult placement;
  placement.frame = options.frame.value_or(QRectF());
  placement.placement = MonitorPlacement::mouse;
  placement.isShowInCenter = true;
  if (!options.isPreCreate && !options.isSplitScreen && isFramed(feature)) {
    placement = co_await getDesktopWindowFrame(startData, model->host, remoteId);
    if (placement.minSize) minSize = *placement.minSize;
  }
  if (options.isSplitScreen) {
    placement.placement = MonitorPlacement::root;
    placement.isShowInCenter = false;
  }
  const QRectF frame = placement.frame.isEmpty() ? kDefaultFrame : placement.frame;
  const QString keyCode = model->keyCode;
  const bool checkScreen = !options.isPreCreate &&
                           (feature == PluginType::desktop || feature == PluginType::desktopWatch);
  const bool isPreCreate = options.isPreCreate;
  const auto opened = std::make_shared<bool>(false);
  auto created = [keyCode, checkScreen, frame, model, isPreCreate, opened](const QString& windowId) {
    *opened = true;
    VnLogger::info(u"[app_window_create_manager_remote][createSubWindow] created windowId "_s +
                   windowId + u", current keycode "_s + keyCode);
    // The registry keeps the session's own model, which the main window's session stores read.
    if (!isPreCreate) {
      model->windowId = windowId;
      AppMainWindowManager::share().putModel(model, false);
    }
    if (!checkScreen) return;
    [](QString id, QRectF rect) -> QCoro::Task<> {
      vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
      if (host == nullptr) co_return;
      try {
        vn::toolkit::WindowController controller(*host, id.toLongLong());
        if (!co_await controller.pointOnScreen(qint64(rect.left()), qint64(rect.top()))) {
          co_await controller.center(MonitorPlacement::mouse);
        }
      } catch (...) {
        VnLogger::error(u"[app_window_create_manager_remote][createSubWindow] screen check failed: "_s +
                        windowErrorText(std::current_exception()));
      }
    }(windowId, frame);
  };
  SubWindowCreateOptions create;
  create.title = title;
  create.subWindowIsMore = model->subWindowIsMore;
  create.monitorShowType = placement.placement;
  create.isShowInCenter = placement.isShowInCenter;
  create.minSize = minSize;
  create.isShowAtOnce = options.isPreCreate ? false : options.isShowAtOnce;
  create.repeatWindowImpByInner = false;
  create.isFullScreen = placement.isFullScreen;
  create.taskId = options.taskId;
  create.successTaskFun = options.successTaskFun;
  if (options.isPreCreate) _preCreateInFlight = true;
  try {
    co_await AppWindowCreateManager::share().createOrShowSubWindow(frame, keyCode, startData,
                                                                   u"remote"_s, created, create);
  } catch (...) {
    VnLogger::error(u"[app_window_create_manager_remote][createSubWindow] create failed: "_s +
                    windowErrorText(std::current_exception()));
  }
  if (options.isPreCreate) _preCreateInFlight = false;
  // The creation logs its own failure; the user who asked for the session hears of it too.
  if (!options.isPreCreate && !*opened) {
    QString name = model->host ? model->host->name() : QString();
    if (name.isEmpty()) name = model->title.isEmpty() ? remoteId : model->title;
    RemoteSessionServices::instance().showToast(l10n().sessionWindowNotOpened(name));
  }
}

QCoro::Task<DesktopWindowFrameResult> UBRemoteCreateManager::getDesktopWindowFrame(
    QString startData, std::optional<SessionHost> host, QString remoteId) {
  RemoteSessionServices& services = RemoteSessionServices::instance();
  const QCborMap start = decodeWithTheme(startData);
  const double ratio = readRatio(
      start, u"[app_window_create_manager_remote] [createOrShowSubWindow] failed to get devicePixelRatio "_s);
  const bool mobile = host && host->isMobile();
  const QString platform = host ? host->expressPlatform() : u"windows"_s;
  QCoro::Task<QCborMap> reading = services.initRdPropertyData(remoteId, false, platform);
  const QCborMap properties = co_await std::move(reading);
  const auto size = services.getDefaultWindowsSize(host, ratio, mobile, properties);
  const auto offset = services.getDefaultWindowsOffset(host, ratio, mobile, properties);
  DesktopWindowFrameResult result;
  if (size && offset) {
    result.frame = QRectF(offset->x() + size->innerOffset.x(), offset->y() + size->innerOffset.y(),
                          size->size.width(), size->size.height());
    result.isShowInCenter = false;
    result.placement = MonitorPlacement::root;
  } else if (size) {
    result.frame = QRectF(100, 100, size->size.width(), size->size.height());
    result.isShowInCenter = true;
    result.placement = MonitorPlacement::mouse;
  } else {
    result.frame = kDefaultFrame;
    result.isShowInCenter = false;
    result.placement = MonitorPlacement::mouse;
  }
  result.minSize = co_await services.setWindowMinSizeInDesktopForMobile(remoteId, u"-1"_s, ratio,
                                                                        mobile, false, properties);
  if (result.minSize) {
    if (result.frame.width() < result.minSize->width()) result.frame.setWidth(result.minSize->width());
    if (result.frame.height() < result.minSize->height()) {
      result.frame.setHeight(result.minSize->height());
    }
  }
  result.isFullScreen = services.checkIsDefaultFullScreen(remoteId, properties);
  co_return result;
}

QCoro::Task<bool> UBRemoteCreateManager::initPreCreateDesktopWindow(
    QCborMap startData, std::optional<SessionHost> host, QString remoteId, QString windowId,
    std::optional<QString> title, std::optional<QString> seamlessPath) {
  RemoteSessionServices& services = RemoteSessionServices::instance();
  const double ratio = readRatio(
      startData, u"[app_window_create_manager_remote] [createOrShowSubWindow] failed to get devicePixelRatio: "_s);
  const bool mobile = host && host->isMobile();
  const QString platform = host ? host->expressPlatform() : u"windows"_s;
  const bool seamless = seamlessPath && !seamlessPath->isEmpty();
  QCoro::Task<QCborMap> reading = services.initRdPropertyData(remoteId, seamless, platform);
  const QCborMap properties = co_await std::move(reading);
  auto size = services.getDefaultWindowsSize(host, ratio, mobile, properties);
  const auto offset = services.getDefaultWindowsOffset(host, ratio, mobile, properties);
  const auto minimum = co_await services.setWindowMinSizeInDesktopForMobile(remoteId, windowId, ratio,
                                                                           mobile, true, properties);
  std::optional<QSizeF> frameSize;
  if (size) {
    frameSize = size->size;
    if (minimum) frameSize = frameSize->expandedTo(*minimum);
  }
  const bool placed =
      co_await services.setWindowFrame(windowId, frameSize, offset, MonitorPlacement::mouse, ratio);
  co_await services.setCenterBeforeDefaultFullscreen(windowId, properties);
  co_await services.initIsDefaultFullScreen(remoteId, windowId, seamlessPath, properties);
  co_await AppWindowCreateManager::share().subWindowSetTitle(title.value_or(QString()), windowId);
  co_return placed;
}
