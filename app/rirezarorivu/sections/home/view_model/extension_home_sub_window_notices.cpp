// The controlled side's relay: pushed notices and the actions the local service asks for.
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "app_main_window_manager.h"
#include "app_window_manager.h"
#include "console_print.h"
#include "entity.pb.h"
#include "extension_home_sub_window_view_model.h"
#include "home_sub_window_relay_p.h"
#include "home_sub_window_services.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "ub_badge_create_manager.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::home::runDetached;
using namespace vn::home::relay;

namespace {


QString chosen(const entity::NewsClientMessageText& text, bool zh) {
  if (!zh && !text.en().empty()) return QString::fromStdString(text.en());
  return QString::fromStdString(text.cn());
}

QString jsonText(const QVariantMap& map) {
  return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

std::shared_ptr<VNHost> hostOrPlaceholder(const QString& fastcode) {
  if (auto host = services().fastcodeHost(fastcode)) return host;
  return VNHost::fromRecentFastCodeJson(fastcode, QCborMap());
}

void printFailure(const QString& error) { vn::c_adapter::consolePrint(u"启动失败: "_s + error); }

}  // namespace

bool ExtensionHomeSubWindowViewModel::_isZh() { return services().isZh(); }

QString ExtensionHomeSubWindowViewModel::_getTitle(const entity::NewsClientMessage& message) {
  return chosen(message.title(), _isZh());
}

QString ExtensionHomeSubWindowViewModel::_getMessageContent(const entity::NewsClientMessage& message) {
  return chosen(message.content(), _isZh());
}

QString ExtensionHomeSubWindowViewModel::_getActionBtnText(const entity::NewsClientMessage& message) {
  return chosen(message.action().btntext(), _isZh());
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::handleNotifyMethod(entity::NewsClientMessage message) {
  if (message.type() == 3 && !services().controlMessageOn()) co_return;
  if (!services().singlePointIsOpen()) co_return;
  const QString key = QString::number(message.type());
  if (message.type() == 15) services().publishTeamChange();
  const QString title = _getTitle(message);
  const QString content = _getMessageContent(message);
  const QString button = _getActionBtnText(message);
  const QString url = QString::fromStdString(message.action().targeturl());
  auto& notices = HomeViewModel::share().notifyMessages;
  const QVariantMap info{{u"title"_s, title}, {u"strNum"_s, 1}, {u"actionUrl"_s, url}};
  if (AppMainWindowManager::share().entry(u"NotifyMessage"_s)) {
    if (notices.contains(key)) {
      QVariantMap& existing = notices[key];
      existing.insert(u"strNum"_s, existing.value(u"strNum"_s).toLongLong() + 1);
    } else {
      notices.insert(key, info);
    }
    QCborMap notifications;
    for (auto it = notices.cbegin(); it != notices.cend(); ++it) notifications.insert(it.key(), jsonText(it.value()));
    services().markTopBarUnread();
    const QString windowId = co_await AppWindowManager::share().getWindowId(u"NotifyMessage"_s);
    QCborMap payload;
    payload.insert(u"messageTitle"_s, title);
    payload.insert(u"messageContent"_s, content);
    payload.insert(u"strBtn"_s, button);
    payload.insert(u"strUrl"_s, url);
    payload.insert(u"multItem"_s, true);
    payload.insert(u"notifications"_s, notifications);
    co_await AppWindowManager::share().sendMessageToSub(u"NotifyMessageUpdate"_s, windowId, payload);
    co_return;
  }
  notices.clear();
  notices.insert(key, info);
  QCborMap arguments;
  arguments.insert(u"messageTitle"_s, title);
  arguments.insert(u"mesageContent"_s, content);
  arguments.insert(u"strBtn"_s, button);
  arguments.insert(u"strUrl"_s, url);
  runDetached(UBBadgeCreateManager::share().createSubWindow(u"NotifyMessage"_s, UBRootType::badgeMessageNotify,
                                                            arguments),
              u"[home_sub_window_view_model] [handleNotifyMethod] "_s);
  services().markTopBarUnread();
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::handleUpdateBlackList() { co_return; }

QCoro::Task<> ExtensionHomeSubWindowViewModel::handleExtendScreenSend(QString fastcode, QString seed, qint32 seedTtl,
                                                                      qint64 lastTime, qint64 nowTime) {
  if (fastcode.isEmpty()) co_return;
  VnLogger::info(
      u"[home_sub_window_view_model] [handleExtendScreenSend] received web socket show extendscreen request with fastcode: "_s +
      fastcode);
  const std::shared_ptr<VNHost> host = hostOrPlaceholder(fastcode);
  if (!co_await services().isConnectPlugin(host->remoteId())) {
    VnLogger::info(
        u"[home_sub_window_view_model] [handleExtendScreenSend] closing current disconnect control with fastcode: "_s +
        fastcode);
    co_await services().disconnectAndClosePluginConnect(host->remoteId(), PluginType::extendScreen);
  }
  const QString code = services().get2faCode(seed, seedTtl, lastTime, nowTime);
  co_await services().openPluginConnectPage(host, PluginType::extendScreen, code, QString());
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::handleExtendScreenClose(QString pcName) {
  VnLogger::info(
      u"[home_sub_window_view_model] [handleExtendScreenClose] received web socket disconnect extendscreen request with pcname: "_s +
      pcName);
  co_await services().disconnectWithPluginType();
}

QString ExtensionHomeSubWindowViewModel::handleExtendScreenResolutions() { return services().getResolutions(); }

QCoro::Task<> ExtensionHomeSubWindowViewModel::openClientCloudDisk(QVariantList items) {
  if (items.size() < 3) co_return;
  co_await services().openClientCloudDisk(std::move(items));
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::startSeamlessProcess(QVariantList items) {
  if (items.size() < 3) co_return;
  try {
    const QVariant first = items.at(1);
    const bool integral = first.typeId() == QMetaType::Int || first.typeId() == QMetaType::LongLong ||
                          first.typeId() == QMetaType::UInt || first.typeId() == QMetaType::ULongLong;
    const qint64 index = integral ? first.toLongLong() : 0;
    std::optional<QCborMap> request;
    if (items.at(2).typeId() == QMetaType::QString) {
      const QByteArray text = items.at(2).toString().toUtf8();
      QJsonParseError error{};
      const QJsonDocument document = QJsonDocument::fromJson(text, &error);
      if (error.error != QJsonParseError::NoError) throw std::runtime_error(error.errorString().toStdString());
      if (document.isObject()) request = QCborMap::fromJsonObject(document.object());
    }
    const QString path = request ? readText(request->value(u"path"_s)) : QString();
    const QString args = request ? readText(request->value(u"args"_s)) : QString();
    if (!path.isEmpty()) {
      VnLogger::info(u"[home_sub_window_view_model] [startSeamlessProcess] opening process - index: "_s +
                     QString::number(index) + u", path: "_s + path + u", args: "_s + args);
      if (path == u"seamless_restore"_s) {
        co_await services().restoreMinWindows();
      } else {
        co_await services().shellExecuteProcess(path, args);
      }
    } else {
      VnLogger::info(u"[home_sub_window_view_model] [startSeamlessProcess] hiding current show windows"_s);
      co_await services().hideCurrentShowWindows();
    }
  } catch (const std::exception& e) {
    printFailure(QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::startMirroringMethod(QVariantList items) {
  co_await AppWindowManager::share().sendMessageToMain(u"mainWindowShow"_s, QCborMap());
  const quint64 address = items.size() > 2 ? items.at(2).toULongLong() : 0;
  if (address == 0) co_return;
  const std::optional<QCborMap> request = jsonMap(services().textAtAddress(address));
  if (!request) co_return;
  const QString fastcode = readText(request->value(u"fastcode"_s));
  const QString code = readText(request->value(u"fastcodepwd"_s));
  const QString name = readText(request->value(u"projectionName"_s));
  co_await AppWindowManager::share().sendMessageToMain(u"projectionRefreshCastCode"_s, QCborMap());
  const std::shared_ptr<VNHost> host = hostOrPlaceholder(fastcode);
  host->isProjecting = true;
  if (!name.isEmpty()) host->projectionName = name;
  co_await services().openPluginConnectPage(host, PluginType::fastcodeProject, code, name);
}

void ExtensionHomeSubWindowViewModel::runPluginOnMainprocess(const QVariantList& items) {
  const QString port = items.size() > 1 ? readText(items.at(1)) : QString();
  const QString plugin = items.size() > 2 ? readText(items.at(2)) : QString();
  // The program's path less its last two segments.
  const QString parent = QFileInfo(QFileInfo(services().applicationFilePath()).path()).path();
  const QString program = parent + u"/Helpers/"_s + services().programBaseName();
  services().startDetached(program, {u"--mod=plugin"_s, u"--plugin="_s + plugin, u"--port="_s + port});
}
