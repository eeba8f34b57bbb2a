#include "quick_start_seamless.h"

#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_account.h"
#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "download_helper.h"
#include "extension_detail_on_vn_host.h"
#include "extension_quick_apps_on_vn_host.h"
#include "global.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "pexa_http.h"
#include "shell_helper.h"
#include "track_log.h"
#include "tray_manager_service.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_quick_app.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTag = u"[quick_start_seamless] "_s;

QWidget* rootContext() {
  try {
    return Global::appContext();
  } catch (const AppContextUnavailable&) {
    return nullptr;
  }
}

// A shell helper call whose failure (no helper, an error answer) counts as false, logged.
QCoro::Task<bool> shellCall(QString method, QCoro::Task<bool> call) {
  QString failure;
  try {
    const bool answer = co_await std::move(call);
    co_return answer;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  VnLogger::warning(kTag + u"["_s + method + u"] shell helper failed: "_s + failure);
  co_return false;
}

}  // namespace

QuickStartSeamless& QuickStartSeamless::_instance() {
  static QuickStartSeamless instance;
  return instance;
}

void QuickStartSeamless::reset() {
  initialized = false;
  quickIconPath.clear();
  unInit();
  startedRemoteIds.clear();
  hasSeamlessMark = false;
  isTaskBarMarkAdded = false;
  _services = {};
}

void QuickStartSeamless::_track(const QString& action) {
  const QString page = QString::fromUtf16(kTrackPage);
  const QString value = u"好的"_s;
  if (_services.track) {
    _services.track(page, action, value);
    return;
  }
  TrackLog::sendDataAnalysisEvent({.clientPage = page, .action = action, .value = value});
}

QString QuickStartSeamless::_accountName() const {
  if (_services.accountName) return _services.accountName();
  return AppAccount::current().accountName();
}

void QuickStartSeamless::showTips(const QString& title, const QString& text) {
  if (_services.showTips) {
    _services.showTips(title, text);
    return;
  }
  QWidget* context = _services.tipsContext ? _services.tipsContext() : rootContext();
  if (context == nullptr) {
    VnLogger::warning(kTag + u"[showTips] no root context for the tip: "_s + title);
    return;
  }
  vn::kit::KitRouter::DialogOptions options;
  options.barrierColor = Qt::transparent;
  options.name = u"seamlessTips"_s;
  QCoro::Task<QVariant> showing = vn::kit::showKitDialog(
      [title, text](QWidget* where) -> QWidget* {
        PexaAlertDialog::Options dialog;
        dialog.context = where;
        dialog.title = title;
        dialog.content = text;
        dialog.showCancelBtn = false;
        dialog.sureText = l10n().allRight();
        QPointer<QWidget> route(where);
        dialog.sureCallback = [route] { vn::kit::popKitRoute(route); };
        dialog.closeCallback = [route] { vn::kit::popKitRoute(route); };
        auto* card = new PexaAlertDialog(std::move(dialog));
        card->setObjectName(u"seamlessTipsDialog"_s);
        // The card paints its texts: screen readers (and the window's text probe) get them here.
        card->setAccessibleName(title);
        card->setAccessibleDescription(text);
        return card;
      },
      context, options);
}

bool QuickStartSeamless::checkStartSeamlessCount(const QString& remoteId) {
  if (startedRemoteIds.contains(remoteId) || startedRemoteIds.size() < kMaxStartedHosts) return true;
  _track(u"触发应用数量限制"_s);
  showTips(l10n().seamlessStartCountTitle(), l10n().seamlessStartCountLimit(kMaxStartedHosts));
  return false;
}

void QuickStartSeamless::statisticsStartSeamlessCount(bool clear, const QString& remoteId) {
  if (clear) {
    startedRemoteIds.clear();
    return;
  }
  VnLogger::info(kTag + u"[statisticsStartSeamlessCount] current seamless start count list: ["_s +
                 startedRemoteIds.join(u", "_s) + u"]"_s);
  hasSeamlessMark = true;
  startedRemoteIds.append(remoteId);
}

QCoro::Task<> QuickStartSeamless::addSeamlessmark() {
  if (isTaskBarMarkAdded) co_return;
  isTaskBarMarkAdded = true;
  const AppLocalizations& texts = l10n();
  QCoro::Task<bool> addingCall =
      ShellHelper::addSeamlessTaskBar(texts.quitSeamless(), texts.closeSeamless(), texts.segSeamless());
  QCoro::Task<bool> adding = shellCall(u"addSeamlessTaskBar"_s, std::move(addingCall));
  co_await std::move(adding);
}

QCoro::Task<> QuickStartSeamless::clearCurrentSeamlessmark() {
  hasSeamlessMark = false;
  QCoro::Task<> clearing = _onClearSeamlessMark();
  co_await std::move(clearing);
}

QCoro::Task<> QuickStartSeamless::_onClearSeamlessMark() {
  QCoro::Task<bool> deletingCall = ShellHelper::delSeamlessTaskBar();
  QCoro::Task<bool> deleting = shellCall(u"delSeamlessTaskBar"_s, std::move(deletingCall));
  co_await std::move(deleting);
  isTaskBarMarkAdded = false;
  if (_services.trayMenuDelSeamless) {
    QCoro::Task<> dropping = _services.trayMenuDelSeamless();
    co_await std::move(dropping);
  } else {
    QCoro::Task<> dropping = TrayWindowManager::instance().trayMenuDelSeamless();
    co_await std::move(dropping);
  }
  startedRemoteIds.clear();
}

void QuickStartSeamless::setSeamlessInfo(const QString& remoteId, const QString& appKey,
                                         const std::optional<QString>& accountName) {
  quickRemoteId = remoteId;
  quickAppKey = appKey;
  if (accountName) quickAccountName = *accountName;
}

QCoro::Task<> QuickStartSeamless::addQuickStartSeamless(QString iconUrl, QString remoteId, QString appKey,
                                                        QString name) {
  setSeamlessInfo(remoteId, appKey, std::nullopt);
  QCoro::Task<bool> downloading = downloadQuickIcon(iconUrl);
  co_await std::move(downloading);
  // A failed download only leaves the shortcut without its icon.
  QCoro::Task<bool> adding = addQuickSeamless(remoteId, appKey, name);
  co_await std::move(adding);
}

QCoro::Task<bool> QuickStartSeamless::addQuickSeamless(QString remoteId, QString appKey, QString name) {
  QCoro::Task<bool> addingCall =
      ShellHelper::addQuickStartSeamless(quickIconPath, remoteId, appKey, name, _accountName(), false);
  QCoro::Task<bool> adding = shellCall(u"addQuickStartSeamless"_s, std::move(addingCall));
  const bool added = co_await std::move(adding);
  co_return added;
}

QCoro::Task<bool> QuickStartSeamless::downloadQuickIcon(QString url) {
  const QString folder = _services.temporaryFolder ? _services.temporaryFolder() : QDir::tempPath();
  if (url.isEmpty() || folder.isEmpty()) co_return false;
  // The raw last segment: "%2F" stays as written, so the file cannot leave the folder.
  const QString segment = url.section(u'/', -1);
  const QString path = QDir(folder).filePath(segment + u"_quick.png"_s).replace(u'\\', u'/');
  quickIconPath = path;
  QString failure;
  try {
    QMap<QString, QString> headers{
        {u"User-Agent"_s, PexaHttp::share().baseOption().defaultHeaders.value(u"User-Agent"_s).toString()}};
    DownloadHelper downloader({}, headers, _services.httpClient ? _services.httpClient() : nullptr);
    QCoro::Task<> fetching = downloader.download(url, path, QString());
    co_await std::move(fetching);
    co_return true;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = u"unknown error"_s;
  }
  VnLogger::warning(kTag + u"[downloadQuickIcon] 下载异常: "_s + failure);
  co_return false;
}

QCoro::Task<> QuickStartSeamless::loginStartRemoteSeamless() {
  QCoro::Task<bool> restoringCall = ShellHelper::restoreQuickStartSeamless(_accountName());
  QCoro::Task<bool> restoring = shellCall(u"restoreQuickStartSeamless"_s, std::move(restoringCall));
  co_await std::move(restoring);
}

QCoro::Task<> QuickStartSeamless::clearQuickDesktop(QString accountName) {
  QCoro::Task<bool> deletingCall = ShellHelper::deleteQuickStartSeamless(accountName, false);
  QCoro::Task<bool> deleting = shellCall(u"deleteQuickStartSeamless"_s, std::move(deletingCall));
  co_await std::move(deleting);
}

QCoro::Task<> QuickStartSeamless::clearSaveShotCutData(QString accountName) {
  QCoro::Task<bool> deletingCall = ShellHelper::deleteQuickStartSeamless(accountName, true);
  QCoro::Task<bool> deleting = shellCall(u"deleteQuickStartSeamless"_s, std::move(deletingCall));
  co_await std::move(deleting);
}

void QuickStartSeamless::unInit() {
  quickHost.reset();
  quickRemoteId.clear();
  quickAppKey.clear();
  quickAccountName.clear();
}

QCoro::Task<> QuickStartSeamless::startQuickRemoteSeamless(QString remoteId, QString appKey, QString accountName) {
  setSeamlessInfo(remoteId, appKey, accountName);
  QCoro::Task<std::shared_ptr<VNHost>> finding = getQuickHostInfo(remoteId);
  quickHost = co_await std::move(finding);
  if (!quickHost) {
    unInit();
    _track(u"未找到与该应用程序关联的设备"_s);
    showTips(l10n().seamlessHostErrorTitle(), l10n().seamlessHostError());
    co_return;
  }
  const std::shared_ptr<VNHost> host = quickHost;
  QCoro::Task<> starting = startRemoteSeamless(host);
  co_await std::move(starting);
}

QCoro::Task<> QuickStartSeamless::startRemoteSeamless(std::shared_ptr<VNHost> host) {
  init();
  const QString account = quickAccountName;
  const QString remoteId = quickRemoteId;
  const QString appKey = quickAppKey;
  QCoro::Task<bool> checking = checkQuickInfo(account, remoteId, appKey);
  if (!co_await std::move(checking)) co_return;
  if (_services.pluginConnect) {
    _services.pluginConnect(host, appKey);
  } else {
    PluginConnectRequest request;
    request.seamlessPath = appKey;
    QCoro::Task<> opening = VnPluginConnectUtils::pluginConnect(QPointer<QWidget>(rootContext()), host,
                                                                PluginType::desktop, std::move(request));
  }
  unInit();
}

QCoro::Task<bool> QuickStartSeamless::checkQuickInfo(std::optional<QString> accountName, QString remoteId,
                                                     QString appKey) {
  if (!remoteId.isEmpty() && !appKey.isEmpty()) {
    QCoro::Task<std::shared_ptr<VNHost>> finding = getQuickHostInfo(remoteId);
    const std::shared_ptr<VNHost> host = co_await std::move(finding);
    if (host && accountName.value_or(QString()) == _accountName()) {
      QCoro::Task<bool> looking = checkApps(appKey);
      if (co_await std::move(looking)) co_return true;
      unInit();
      _track(u"未找到该应用程序"_s);
      showTips(l10n().seamlessAppErrorTitle(), l10n().seamlessAppError());
      co_return false;
    }
  }
  unInit();
  showTips(l10n().seamlessHostErrorTitle(), l10n().seamlessHostError());
  co_return false;
}

QCoro::Task<bool> QuickStartSeamless::checkApps(QString appKey) {
  const std::shared_ptr<VNHost> host = quickHost;
  if (!host) co_return false;
  if (host->quickAppList().isEmpty()) {
    QCoro::Task<bool> loading =
        _services.loadQuickApps ? _services.loadQuickApps(host) : ExtensionQuickAppsOnVNHost::loadQuickApps(host);
    if (!co_await std::move(loading)) co_return false;
  }
  for (const VNHostQuickApp& app : host->quickAppList()) {
    if (app.appKey.value_or(QString()) == appKey) co_return true;
  }
  co_return false;
}

QCoro::Task<std::shared_ptr<VNHost>> QuickStartSeamless::getQuickHostInfo(QString remoteId) {
  if (remoteId.isEmpty()) co_return std::shared_ptr<VNHost>();
  if (quickHost) {
    const std::shared_ptr<VNHost> kept = quickHost;
    co_return kept;
  }
  std::shared_ptr<VNHost> host = VNHostMgr::share().hostGroupGetHost(remoteId);
  if (!host) host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}});
  if (!host) co_return std::shared_ptr<VNHost>();
  QCoro::Task<QList<bool>> loading =
      _services.loadHostDetail ? _services.loadHostDetail(host) : ExtensionDetailOnVNHost::loadDetail(host);
  const QList<bool> answer = co_await std::move(loading);
  if (!answer.isEmpty() && !answer.first()) {
    QStringList flags;
    for (const bool flag : answer) flags << (flag ? u"true"_s : u"false"_s);
    VnLogger::info(kTag + u"[getQuickHostInfo] failed to load host detail information, result: ["_s +
                   flags.join(u", "_s) + u"]"_s);
    co_return std::shared_ptr<VNHost>();
  }
  co_return host;
}
