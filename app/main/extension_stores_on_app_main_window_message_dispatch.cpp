// The account data, settings and stores the main window answers sub-windows from.

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <cmath>
#include <stdexcept>

#include "app_main_window_manager.h"
#include "app_main_window_message_dispatch.h"
#include "app_window_remote_model.h"
#include "client_features_store_manager.h"
#include "cloud_storage_process_manager.h"
#include "exception_text.h"
#include "fallback_mgr.h"
#include "config_rpc/general_config_rpc.h"
#include "main_window_dispatch_services.h"
#include "pexa_map.h"
#include "port_forward_manager.h"
#include "shared_preferences_utils.h"
#include "sub_window_utils.h"
#include "token_utils.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sub-windows refresh nothing themselves, so a token that would lapse during their next requests
// is refreshed before it is handed over.
constexpr qint64 kRefreshBeforeExpirySeconds = 180;

QCborValue textOrEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// A stored KVM setting must keep the kind its readers expect: a whole number, or a text for the
// menu information. Anything else is refused rather than stored.
std::optional<QCborValue> w8StorableValue(const QCborValue& value, const QCborValue& defaultValue) {
  if (defaultValue.isString()) return value.isString() ? std::optional(value) : std::nullopt;
  if (value.isInteger()) return value;
  if (value.isDouble() && std::isfinite(value.toDouble()) &&
      std::trunc(value.toDouble()) == value.toDouble() && std::fabs(value.toDouble()) < 9.0e15) {
    return QCborValue(qint64(value.toDouble()));
  }
  return std::nullopt;
}

QString remoteIdOf(const QCborMap& payload) { return PexaMap(payload).safeStringValue(u"remoteid"_s); }

QString rulesText(const QCborArray& rules) {
  return QString::fromUtf8(QJsonDocument(rules.toJsonArray()).toJson(QJsonDocument::Compact));
}

}  // namespace

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_getMainInfo(QCborMap) {
  // Read before the first wait. This PC's ID and the account's e-mail address are read only by
  // the session windows' connections; other windows (web pages, the assistant, notices) get the
  // account fields every window starts with and the token they call the back end with.
  const bool wholeAccount = isSessionWindowSender(currentWindowMessageSender());
  MainWindowDispatchServices& services = MainWindowDispatchServices::instance();
  QString token = co_await services.getAccessToken();
  if (TokenUtils::getRemainsPeriod(token) < kRefreshBeforeExpirySeconds) {
    VnLogger::info(
        u"[app_main_window_message_dispatch] [_getMainInfo] token about to expire, refreshing access "
        "token for sub-window communication"_s);
    token = co_await services.getAndRefreshToken();
  }
  QCborMap info;
  info.insert(u"token"_s, token);
  info.insert(u"name"_s, textOrEmpty(services.accountName()));
  info.insert(u"clientId"_s, textOrEmpty(services.clientId()));
  info.insert(u"userId"_s, textOrEmpty(services.userId()));
  if (wholeAccount) {
    info.insert(u"localFastcode"_s, textOrEmpty(services.localFastcode()));
    info.insert(u"email"_s, textOrEmpty(services.email()));
  }
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) {
    if (const std::optional<bool> verify = config->boolField(VNRcConfigKeys::certificateVerify)) {
      info.insert(u"certificateVerify"_s, *verify);
    }
  }
  const QCborMap fallback = FallbackMgr::share().mainInfoEntries();
  info.insert(u"useFallback"_s, fallback.value(u"useFallback"_s));
  info.insert(u"fallbackDomains"_s, fallback.value(u"fallbackDomains"_s));
  co_return info;
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_getVNRcConfigRpcFolderSharePath(QCborMap) {
  QCborArray paths;
  for (const QString& path : GeneralConfigRpc::getFolderSharePath()) paths.append(path);
  co_return QCborMap{{u"path"_s, paths}};
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleW8Config(QCborMap payload, QString key,
                                                                    QCborValue defaultValue) {
  if (payload.value(u"type"_s) == QCborValue(u"set"_s)) {
    const std::optional<QCborValue> value = w8StorableValue(payload.value(key), defaultValue);
    if (!value) {
      VnLogger::warning(u"[app_main_window_message_dispatch] [_handleW8Config] refused a "_s + key +
                        u" value of the wrong kind, nothing stored"_s);
      co_return QCborValue(QCborValue::Null);
    }
    // Awaited tasks are built beforehand: GCC 12 destroys temporaries of a co_await twice.
    auto store = SharedPreferencesUtils::setData(key, value->toVariant());
    co_await std::move(store);
    co_return QCborMap();
  }
  auto read = SharedPreferencesUtils::getData(key, defaultValue.toVariant());
  const QVariant stored = co_await std::move(read);
  QCborValue answer = QCborValue::fromVariant(stored);
  if (answer.isNull() || answer.isUndefined()) answer = defaultValue;
  co_return QCborMap{{key, answer}};
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleGetSeamlesssPath(QCborMap) {
  QString path;
  try {
    path = GeneralConfigRpc::getSeamlessPath();
  } catch (...) {
    VnLogger::error(u"[app_main_window_message_dispatch] [_handleGetSeamlesssPath] failed to "
                    "retrieve seamless application path, error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  co_return QCborMap{{u"path"_s, path}};
}

namespace {

// Whether window `sender` holds a session of `remoteId`: one of the registry entries of that
// window names it in its key code (or, for a session entry, its host). The main engine itself
// holds every host.
bool senderHoldsRemote(qint64 sender, const QString& remoteId) {
  if (sender == 0) return true;
  if (remoteId.isEmpty() || !isSessionWindowSender(sender)) return false;
  const QString windowId = QString::number(sender);
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    if (entry->windowId != windowId) continue;
    if (const auto session = std::dynamic_pointer_cast<AppWindowRemoteModel>(entry)) {
      if (session->remoteId() == remoteId) return true;
    }
    const auto parsed = SubWindowUtils::parseKeyCode(entry->keyCode);
    if (parsed && parsed->value(u"remoteId"_s) == remoteId) return true;
  }
  return false;
}

}  // namespace

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleAutoUnlockPassword(QCborMap payload) {
  // Read before the first wait: the sender belongs to this message only until then.
  const qint64 sender = currentWindowMessageSender();
  const PexaMap map(payload);
  const qint64 type = map.safeIntValue(u"type"_s);
  if (type < 0 || type > 2) co_return QString();
  const QString remoteId = map.safeStringValue(u"remoteID"_s);
  // A stored system password opens a host's lock screen: only the window that holds a session
  // of that host may store, read or delete it.
  if (!senderHoldsRemote(sender, remoteId)) {
    VnLogger::warning(u"[app_main_window_message_dispatch] [_handleAutoUnlockPassword] refused "
                      "autoUnlockPassword to window "_s + QString::number(sender) + u" (type "_s +
                      QString::number(type) + u"), which holds no session of that host"_s);
    co_return QString();
  }
  MainWindowDispatchServices& services = MainWindowDispatchServices::instance();
  const QString account = services.accountName().value_or(QString());
  const QString password = map.safeStringValue(u"unlockPassword"_s);
  try {
    auto deal = services.dealCredForSystem(int(type), account, remoteId, password);
    const QString answer = co_await std::move(deal);
    co_return answer;
  } catch (...) {
    VnLogger::error(u"[app_main_window_message_dispatch] [_handleAutoUnlockPassword] failed to "
                    "process auto unlock password request, error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  co_return QString();
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_getCloudStorageInfo(QCborMap) {
  const QString clientId = MainWindowDispatchServices::instance().clientId().value_or(QString());
  const auto process = CloudStorageProcessManager::instance().getProcess(u"remote"_s + clientId);
  QCborMap info;
  info.insert(u"totalSize"_s, process ? process->totalSize : qint64(0));
  info.insert(u"url"_s, ClientFeaturesStoreManager::share().clientFeatures().cloudfilesLoginUrl);
  co_return info;
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_getPortForwardInfo(QCborMap payload) {
  const QString remoteId = remoteIdOf(payload);
  const auto model = PortForwardManager::share().find(remoteId);
  if (!model) {
    VnLogger::info(u"[app_main_window_message_dispatch][_getPortForwardInfo] No PortForwardModel "
                   "found for remoteId: "_s + remoteId);
    co_return QCborArray();
  }
  const QCborArray rules = PortForwardRule::toList(model->rules);
  VnLogger::info(u"[app_main_window_message_dispatch][_getPortForwardInfo] remoteId: "_s + remoteId +
                 u", portForwardList: "_s + rulesText(rules));
  co_return rules;
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_setPortForwardInfo(QCborMap payload) {
  const QString remoteId = remoteIdOf(payload);
  // Rules that are not a list would replace a host's rules with none.
  if (payload.contains(u"rules"_s) && !payload.value(u"rules"_s).isArray()) {
    VnLogger::warning(u"[app_main_window_message_dispatch][_setPortForwardInfo] rules are no list, "
                      "nothing changed for remoteId: "_s + remoteId);
    co_return QCborValue(QCborValue::Null);
  }
  QList<PortForwardRule> rules;
  try {
    rules = PortForwardRule::parsePortForwardList(payload.value(u"rules"_s));
  } catch (const std::exception& error) {
    VnLogger::warning(u"[app_main_window_message_dispatch][_setPortForwardInfo] bad rules, nothing changed for "
                      "remoteId: "_s + remoteId + u", "_s + QString::fromUtf8(error.what()));
    co_return QCborValue(QCborValue::Null);
  }
  const auto model = PortForwardManager::share().find(remoteId);
  if (!model) {
    VnLogger::info(u"[app_main_window_message_dispatch][_setPortForwardInfo] No PortForwardModel "
                   "found for remoteId: "_s + remoteId);
    co_return QCborValue(QCborValue::Null);
  }
  model->rules = rules;
  VnLogger::info(u"[app_main_window_message_dispatch][_setPortForwardInfo] remoteId: "_s + remoteId +
                 u", success"_s);
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_removePortForwardInfo(QCborMap payload) {
  PortForwardManager::share().remove(remoteIdOf(payload));
  co_return QCborValue(QCborValue::Null);
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleGetTabletMapEnable(QCborMap) {
  auto read = SharedPreferencesUtils::getData(u"keyTabletMapEnable"_s, false);
  const QVariant stored = co_await std::move(read);
  co_return QCborValue(stored.typeId() == QMetaType::Bool && stored.toBool());
}

QCoro::Task<QCborValue> AppMainWindowMessageDispatch::_handleGetGamepadMappedIndex(QCborMap) {
  auto read = SharedPreferencesUtils::getData(u"keyGamepadMappedIndex"_s, -1);
  const QVariant stored = co_await std::move(read);
  bool ok = false;
  const qint64 index = stored.toLongLong(&ok);
  co_return QCborValue(ok && stored.typeId() != QMetaType::Bool ? index : qint64(-1));
}
