// The main window's answers to the queries of every engine: one handler per message name, each
// reading its payload and the main window's managers.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <stdexcept>

#include "app_main_windows_listener_manager.h"
#include "client_features_store_manager.h"
#include "customize_config.h"
#include "pexa_map.h"
#include "pexa_theme_mode.h"
#include "safe_cast.h"
#include "service_config_window_handlers.h"
#include "shared_preferences_utils.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"
#include "theme_config.h"
#include "user_config_window_handlers.h"
#include "vn_client_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The answer of handlers that act without a result. A handler that failed also reaches the sender
// as null, so the sender cannot tell the two apart.
const QCborValue kNoStoreAnswer(QCborValue::Null);

SubWindowStoreServices& services() { return SubWindowStoreServices::instance(); }

// Keeps a missing text apart from an empty one: nullopt becomes null, while "" stays a text. On
// the asking side askNullableText preserves that difference, whereas askText with its usual
// default turns both into "".
QCborValue textOrNull(const std::optional<QString>& text) {
  return text ? QCborValue(*text) : QCborValue(QCborValue::Null);
}

// A required key must hold its type; anything else fails the handler (the sender gets null).
QString requiredText(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  // An absent key reads as undefined, so it fails here just like a value of another type. An empty
  // text passes, so a handler that cannot use one has to check for it itself.
  if (!value.isString()) throw std::invalid_argument(QString(key + u" must be a text"_s).toStdString());
  return value.toString();
}

qint64 requiredInteger(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  // No conversion is tried: the integer 7 passes, while the text "7" and the floating-point value
  // 7.0 throw.
  if (!value.isInteger()) throw std::invalid_argument(QString(key + u" must be an integer"_s).toStdString());
  return value.toInteger();
}

bool requiredBool(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  // As strict as the two readers above, so 1 or "true" throws. Handlers with an optional switch
  // read it through SafeCast or an isBool test instead.
  if (!value.isBool()) throw std::invalid_argument(QString(key + u" must be a boolean"_s).toStdString());
  return value.toBool();
}

// A lenient text: null and absent give "", anything else its text form.
QString lenientText(const QCborMap& payload, const QString& key) {
  return PexaMap(payload).safeStringValue(key);
}

// Builds the click record for both handleClickAdv and openLoginPage. No key is required: ids are
// converted with 0 as the fallback and texts come from lenientText, so a partly filled payload
// still yields a click. The keys are the ones adClickPayload writes on the asking side, so the two
// functions must change together.
SubWindowStoreServices::AdClick adClickOf(const QCborMap& payload) {
  const auto integer = [&payload](const QString& key) {
    return SafeCast::toInt(payload.value(key).toVariant(), 0);
  };
  SubWindowStoreServices::AdClick click;
  click.mediaId = integer(u"mediaId"_s);
  click.positionId = integer(u"positionId"_s);
  click.bannerId = integer(u"bannerId"_s);
  click.advertisementId = integer(u"advertisementId"_s);
  // The key is all lower case, unlike the field. Keys are matched exactly, so reading "userId"
  // here would find nothing and leave the text empty.
  click.userId = lenientText(payload, u"userid"_s);
  click.landingUrl = lenientText(payload, u"landingUrl"_s);
  click.target = lenientText(payload, u"target"_s);
  click.trackUrl = lenientText(payload, u"trackUrl"_s);
  click.adType = lenientText(payload, u"adType"_s);
  return click;
}

// Adapts a handler that answers at once to the table's WindowMethod. It takes a plain function
// pointer, so a lambda with captures does not fit. The coroutine handlers go into the table
// without it.
WindowMethod storeAnswer(QCborValue (*handler)(const QCborMap&)) { return syncWindowMethod(handler); }

}  // namespace

// The handlers themselves, grouped as static functions without state of their own. Those that
// answer at once borrow the payload by reference; those that wait are coroutines and take it by
// value, so that their copy lives in the coroutine frame across each suspension. Keep that split
// when turning one kind into the other. A handler rejects a bad payload by throwing, and the
// readers of required keys run before the service call that uses them.
class SubWindowStoreAnswers final {
 public:
  // Account and sign-in state.
  static QCborValue _runMethodGetUserid(const QCborMap&) { return textOrNull(services().userId()); }
  // Without an account name this answers null, which getAccountName on the asking side turns into
  // "".
  static QCborValue _runMethodGetAccount(const QCborMap&) {
    return textOrNull(services().accountName());
  }
  static QCborValue _runMethodGetIsPersonAccount(const QCborMap&) {
    // An account whose kind is not known counts as personal.
    return services().isPersonal().value_or(true);
  }
  static QCborValue _runMethodAccountIsLogined(const QCborMap&) { return services().isLoginSuccess(); }
  static QCoro::Task<QCborValue> _runMethodRefreshToken(QCborMap) {
    VnLogger::debug(u"[subwindow_store][_refreshToken] refreshing the token"_s);
    // The answer is held back until the refresh has ended, so the asking window waits for the new
    // token and not for a mere acknowledgement.
    const QString token = co_await services().refreshToken();
    co_return token;
  }
  static QCborValue _runMethodGetBindLoginMethods(const QCborMap&) {
    // Without known sign-in methods a default-built record is used, so the map has the same four
    // keys in either case and a reader need not test for their presence.
    const SubWindowStoreServices::BindLoginMethods methods =
        services().bindLoginMethods().value_or(SubWindowStoreServices::BindLoginMethods{});
    QCborMap map;
    map.insert(u"bindEmail"_s, methods.bindEmail);
    map.insert(u"bindMobile"_s, methods.bindMobile);
    // The key and the field name differ here. The key is part of the message, so renaming the
    // field must leave it as it is.
    map.insert(u"isAuthorizeWeixin"_s, methods.isAuthorizeWechat);
    map.insert(u"isinitpw"_s, methods.isInitPw);
    return map;
  }

  // This installation and the back end.
  static QCborValue _runMethodGetClientId(const QCborMap&) { return services().clientId(); }
  static QCborValue _runMethodGetClientSecret(const QCborMap&) { return services().clientSecret(); }
  // Looks in three places in order: the map entry of the current account, then the id of the
  // service login, then the fixed text "-1". With neither an entry nor a service id the answer is
  // therefore "-1" and not null, and a reader must test for that text to detect a missing id.
  static QCborValue _runMethodGetLocalRemoteId(const QCborMap&) {
    // Signed out, the lookup still runs, with "" as the account.
    const QString account = services().accountName().value_or(QString());
    if (const auto entry = services().localRemoteIdMapEntry(account)) return *entry;
    return services().serviceLoginRemoteId().value_or(u"-1"_s);
  }
  static QCoro::Task<QCborValue> _runMethodGetMacAddr(QCborMap) {
    const QString address = co_await VnClientUtils::getMacAddr();
    co_return address;
  }
  static QCoro::Task<QCborValue> _runMethodGetDeviceName(QCborMap) {
    const QString name = co_await VnClientUtils::getDeviceName();
    co_return name;
  }
  static QCborValue _runMethodGetChannelName(const QCborMap&) { return KCustomizeInfo::channelName(); }
  static QCoro::Task<QCborValue> _runMethodGetClientApi(QCborMap);
  static QCborValue _runMethodGetLogUploadApi(const QCborMap&) {
    return ClientFeaturesStoreManager::share().clientFeatures().logUploadApi;
  }
  static QCborValue _runMethodGetOverseasDomainMap(const QCborMap&) {
    // Nothing in the main window fills the interceptor's map.
    return QCborMap();
  }
  // Uses the same conversion as the direct branch of SubWindowStore::getCurrentThemeMode, so a
  // window gets the same text whichever way it asks.
  static QCborValue _runMethodGetCurrentThemeMode(const QCborMap&) {
    return PexaThemeModes::toString(PexaThemeConfig::currentThemeMode());
  }

  // Advertising.
  static QCoro::Task<QCborValue> _runMethodGetTransAdInfo(QCborMap payload) {
    const QString advertisementId = lenientText(payload, u"advertisementId"_s);
    const QCborValue cache = payload.value(u"cache"_s);
    const QCborValue textAd = payload.value(u"isTextAd"_s);
    // Both switches are optional and count as false unless they hold a real boolean; a 1 is read
    // as false. The task is built here and awaited in the next statement, which keeps the argument
    // temporaries out of the co_await expression.
    auto lookup = services().getTransAdInfo(advertisementId, cache.isBool() && cache.toBool(),
                                            textAd.isBool() && textAd.toBool());
    const std::optional<QCborMap> ad = co_await std::move(lookup);
    // No advertisement is a normal result and is answered as null, which the asking side reads as
    // nullopt.
    co_return ad ? QCborValue(*ad) : QCborValue(QCborValue::Null);
  }
  static QCborValue _runMethodUpdateAdvertisementCache(const QCborMap& payload) {
    // The text is checked for its type before the cache is touched, so a bad payload leaves the
    // cache unchanged.
    services().insertAdvertisementCache(requiredText(payload, u"jsonData"_s));
    return kNoStoreAnswer;
  }
  static QCborValue _runMethodGetAdvertisementCache(const QCborMap& payload) {
    return services().getAdvertisementCache(requiredText(payload, u"adId"_s),
                                            requiredText(payload, u"adType"_s));
  }
  static QCborValue _runMethodResetAdvertisementCache(const QCborMap& payload) {
    services().resetAdvertisementCache(requiredText(payload, u"advertisementId"_s));
    return kNoStoreAnswer;
  }
  static QCborValue _runMethodDeleteAdvertisementCache(const QCborMap& payload) {
    services().deleteAdvertisementCache(requiredText(payload, u"type"_s));
    return kNoStoreAnswer;
  }
  static QCborValue _runMethodDeleteAdvertisementCacheWithAdId(const QCborMap& payload) {
    // Passes the result on, unlike the delete by type above. The asking side reads it with
    // askBool, which throws on anything but a boolean or null.
    return services().deleteAdvertisementCacheWithAdId(requiredText(payload, u"adId"_s));
  }
  static QCborValue _runMethodInsertCampaignList(const QCborMap& payload) {
    const QString key = requiredText(payload, u"key"_s);
    // The list arrives as JSON text and is handed on as it came. _runMethodGetCampaignList gets it
    // back from the services as an array.
    services().cacheCampaignList(key, requiredText(payload, u"campaigns"_s));
    return kNoStoreAnswer;
  }
  static QCborValue _runMethodGetCampaignList(const QCborMap& payload) {
    const std::optional<QJsonArray> campaigns = services().campaignList(requiredText(payload, u"key"_s));
    // A key without a list gives "", whereas a cached empty list gives {"campaigns":[]}. A reader
    // can thus tell "nothing cached" from "cached, but no campaigns".
    if (!campaigns) return QString();
    const QJsonObject list{{u"campaigns"_s, *campaigns}};
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
  }
  static QCoro::Task<QCborValue> _runMethodSetAdverDeadLine(QCborMap payload) {
    const QString adKey = requiredText(payload, u"adKey"_s);
    const qint64 day = requiredInteger(payload, u"day"_s);
    // Both keys must be present with the right type, but an empty adKey or a day of 0 or less is
    // no failure: nothing is written and the answer is the same null. With adKey "a" and day 7 the
    // time is set before the answer goes out.
    if (!adKey.isEmpty() && day > 0) co_await services().setReShowTime(adKey);
    co_return kNoStoreAnswer;
  }
  static QCborValue _runMethodHandleClickAdv(const QCborMap& payload) {
    // When the switch is missing the main window is shown, since true is the fallback.
    const bool show = SafeCast::toBool(payload.value(u"mainWindowShow"_s).toVariant(), true);
    services().handleClickAdv(adClickOf(payload), show);
    return kNoStoreAnswer;
  }
  static QCborValue _runMethodOpenLoginPage(const QCborMap& payload) {
    // Takes the same click fields as handleClickAdv but reads no mainWindowShow, which the asking
    // side does not send for this message either.
    services().openLoginPage(adClickOf(payload));
    return kNoStoreAnswer;
  }

  // Sessions and records.
  static QCborValue _runMethodGetRetryCount(const QCborMap& payload) {
    // The counts are kept behind the main window's services and addressed by fastCode, so windows
    // that use the same code work on the same count.
    return services().getRetryCount(requiredText(payload, u"fastCode"_s));
  }
  static QCborValue _runMethodIncrementRetryCount(const QCborMap& payload) {
    services().incrementRetryCount(requiredText(payload, u"fastCode"_s));
    return kNoStoreAnswer;
  }
  static QCborValue _runMethodResetRetryCount(const QCborMap& payload) {
    services().resetRetryCount(requiredText(payload, u"fastCode"_s));
    return kNoStoreAnswer;
  }
  // Checks the whole request before acting on it: each of the four keys is required, and the type
  // index must be in range. A payload that fails any check therefore starts no connection.
  static QCborValue _runMethodSendPluginConnect(const QCborMap& payload) {
    const QString sid = requiredText(payload, u"sid"_s);
    const QString serialId = requiredText(payload, u"serialId"_s);
    const qint64 index = requiredInteger(payload, u"pluginType"_s);
    const bool isFastCode = requiredBool(payload, u"isFastCode"_s);
    // The cast to PluginType below does no checking of its own, so the range has to be tested
    // first. Valid indexes run from 0 to kPluginTypeCount - 1; -1 and kPluginTypeCount itself both
    // throw.
    if (index < 0 || index >= kPluginTypeCount) {
      throw std::out_of_range("pluginType is no feature type");
    }
    services().sendConnectPluginImpl(PluginType(index), serialId, isFastCode, sid);
    return kNoStoreAnswer;
  }
  static QCoro::Task<QCborValue> _runMethodUpdateTransferredRecord(QCborMap payload) {
    // Both texts are lenient, so a missing key is passed on as "" and does not fail the handler,
    // in contrast to the read below, which insists on remoteId.
    QCoro::Task<> writing = services().updateTransferredRecord(lenientText(payload, u"jsonMap"_s),
                                                               lenientText(payload, u"remoteId"_s));
    co_await std::move(writing);
    co_return kNoStoreAnswer;
  }
  static QCoro::Task<QCborValue> _runMethodGetFileTransferredRecord(QCborMap payload) {
    const QString remoteId = requiredText(payload, u"remoteId"_s);
    QCoro::Task<std::optional<QString>> reading = services().transferredRecord(remoteId);
    const std::optional<QString> record = co_await std::move(reading);
    // A device without a record is answered as null, which stays distinct from a record that is an
    // empty text.
    co_return textOrNull(record);
  }
  static QCoro::Task<QCborValue> _runMethodCleanAllOfCurrentAccount(QCborMap) {
    QCoro::Task<> clearing = services().cleanAllTransferredRecords();
    // Answers after the clearing has ended, so a sender that waits for the answer knows the
    // records have been dealt with.
    co_await std::move(clearing);
    co_return kNoStoreAnswer;
  }
  static QCborValue _runMethodExtendScreenInfo(const QCborMap&) {
    return textOrNull(services().extendScreenInfo());
  }
  static QCborValue _runMethodIsDesktopControlled(const QCborMap&) {
    const std::optional<bool> controlled = services().isControlledDesktop();
    // Three results are possible: true, false, and null when the services have no value. Folding
    // null into false would take away the nullopt that SubWindowStore::isDesktopControlled passes
    // to its caller.
    return controlled ? QCborValue(*controlled) : QCborValue(QCborValue::Null);
  }

  // Control hand-over.
  static QCborValue _runMethodChangeControlOpenFastcodeDesktop(const QCborMap& payload) {
    const QString fastCode = lenientText(payload, u"fastCode"_s);
    const QString visitCode = lenientText(payload, u"visitCode"_s);
    const QString password = lenientText(payload, u"changeControlPwd"_s);
    const bool isChangeControl =
        SafeCast::toBool(payload.value(u"isChangeControlConnect"_s).toVariant(), false);
    // Taken also when no connection follows, so a stale setting never reaches a later one.
    const std::optional<int> permission = services().takeChangeControlPermission(fastCode);
    // Ends with the same null as a started connection, so the sender sees no difference and the
    // log line is the only trace.
    if (fastCode.isEmpty()) {
      VnLogger::warning(
          u"[subwindow_store] [_runMethodChangeControlOpenFastcodeDesktop] fastCode is empty"_s);
      return kNoStoreAnswer;
    }
    // The permission may be nullopt, when none was kept for this code; the connection is requested
    // all the same.
    services().runFastcodeDesktopConnectOnMain(password, fastCode, isChangeControl, permission,
                                               visitCode);
    return kNoStoreAnswer;
  }
  static QCborValue _runMethodCancelChangeControlRequest(const QCborMap& payload) {
    const QString remoteId = lenientText(payload, u"remoteId"_s);
    // There is no request to look up without an id, so this ends with a log line. The sender gets
    // the same null as after a cancellation.
    if (remoteId.isEmpty()) {
      VnLogger::warning(
          u"[subwindow_store] [_runMethodCancelChangeControlRequest] peerRemoteKey is empty"_s);
      return kNoStoreAnswer;
    }
    services().runCancelChangeControlOnMain(remoteId);
    return kNoStoreAnswer;
  }
  static QCborValue _runMethodRefreshChangeControlCode(const QCborMap& payload) {
    // This message spells its key "fastcode" in lower case, while the other handlers here read
    // "fastCode". A sender using the other spelling would get "" back.
    const QString fastcode = lenientText(payload, u"fastcode"_s);
    // An empty or missing code is answered with "" without asking the services.
    if (fastcode.isEmpty()) return QString();
    return services().refreshChangeControlCode(fastcode);
  }
};

// Answers with the account's address when there is one and otherwise with the one stored earlier
// in the preferences. Say the account gives "A": it is answered, and stored if this is the first
// time. After a restart, before the account is there, the lookup finds "A" in the preferences.
// With neither source the answer is "", not null.
QCoro::Task<QCborValue> SubWindowStoreAnswers::_runMethodGetClientApi(QCborMap) {
  SubWindowStore& store = SubWindowStore::share();
  const std::optional<QString> fromAccount = services().clientApi();
  const QString address = fromAccount.value_or(QString());
  VnLogger::info(u"[subwindow_store] [_runMethodGetClientApi] retrieved client API endpoint from "
                 "account - clientApi: "_s + address + u", isCached: "_s +
                 (address.isEmpty() ? u"false"_s : u"true"_s));
  QString result = address;
  if (address.isEmpty()) {
    const QString key = u"getClientApi"_s;
    auto read = SharedPreferencesUtils::getData(key, QString());
    const QVariant stored = co_await std::move(read);
    // A stored value of another type is treated as absent and gives ""; it is not converted to
    // text.
    result = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
  } else if (!store._clientApiSaved) {
    // Stored once per engine life, so that a later start finds an address before the account.
    store._clientApiSaved = true;
    // The flag is set before the write suspends, so a second query that arrives in the meantime
    // does not write again. An address that changes later in the same engine life is answered but
    // not stored.
    const QString key = u"getClientApi"_s;
    auto write = SharedPreferencesUtils::setData(key, address);
    co_await std::move(write);
  }
  VnLogger::info(u"[subwindow_store] [_runMethodGetClientApi] client API retrieval completed - "
                 "result: "_s + result + u", source: "_s +
                 (store._clientApiSaved ? u"cache"_s : u"account"_s));
  co_return result;
}

// Fills the main window's table with the handlers above. The names are the contract with
// SubWindowStore, which sends the same strings; the compiler cannot check that they agree, so a
// rename has to be made on both sides. Some differ from the handler's name, as
// "addFileTransferItem" for _runMethodUpdateTransferredRecord and "extendInfo" for
// _runMethodExtendScreenInfo.
void SubWindowStore::registerManagerListener() {
  services().registerCustomKeyboardStore();
  using A = SubWindowStoreAnswers;
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  // Handlers that answer at once are wrapped in storeAnswer, and coroutines are listed bare. A new
  // entry has to follow the form of its handler.
  const QList<std::pair<QString, WindowMethod>> account = {
      {u"getUserid"_s, storeAnswer(A::_runMethodGetUserid)},
      {u"getAccount"_s, storeAnswer(A::_runMethodGetAccount)},
      {u"getIsPersonAccount"_s, storeAnswer(A::_runMethodGetIsPersonAccount)},
      {u"accountIsLogined"_s, storeAnswer(A::_runMethodAccountIsLogined)},
      {u"sendRefreshToken"_s, A::_runMethodRefreshToken},
      {u"getBindLoginMethods"_s, storeAnswer(A::_runMethodGetBindLoginMethods)},
      {u"getClientId"_s, storeAnswer(A::_runMethodGetClientId)},
      {u"getClientSecret"_s, storeAnswer(A::_runMethodGetClientSecret)},
      {u"getLocalRemoteId"_s, storeAnswer(A::_runMethodGetLocalRemoteId)},
      {u"getMacAddr"_s, A::_runMethodGetMacAddr},
      {u"getDeviceName"_s, A::_runMethodGetDeviceName},
      {u"getChannelName"_s, storeAnswer(A::_runMethodGetChannelName)},
      {u"getClientApi"_s, A::_runMethodGetClientApi},
      {u"getLogUploadApi"_s, storeAnswer(A::_runMethodGetLogUploadApi)},
      {u"getOverseasDomainMap"_s, storeAnswer(A::_runMethodGetOverseasDomainMap)},
      {u"getCurrentThemeMode"_s, storeAnswer(A::_runMethodGetCurrentThemeMode)},
  };
  for (const auto& [name, handler] : account) table.addMethodListener(name, handler);
  // The owners of the user configuration and of the service's configuration file register
  // their handlers themselves: "getUserConfig", "saveUserConfig", "getConfigFromService",
  // "setConfigToService".
  registerUserConfigHandlers();
  registerServiceConfigHandlers();
  const QList<std::pair<QString, WindowMethod>> rest = {
      {u"getTransAdInfo"_s, A::_runMethodGetTransAdInfo},
      {u"updateAdvertisementCache"_s, storeAnswer(A::_runMethodUpdateAdvertisementCache)},
      {u"getAdvertisementCache"_s, storeAnswer(A::_runMethodGetAdvertisementCache)},
      {u"resetAdvertisementCache"_s, storeAnswer(A::_runMethodResetAdvertisementCache)},
      {u"deleteAdvertisementCache"_s, storeAnswer(A::_runMethodDeleteAdvertisementCache)},
      {u"deleteAdvertisementCacheWithAdId"_s, storeAnswer(A::_runMethodDeleteAdvertisementCacheWithAdId)},
      {u"insertCampaignList"_s, storeAnswer(A::_runMethodInsertCampaignList)},
      {u"getCampaignList"_s, storeAnswer(A::_runMethodGetCampaignList)},
      {u"setAdverDeadLine"_s, A::_runMethodSetAdverDeadLine},
      {u"handleClickAdv"_s, storeAnswer(A::_runMethodHandleClickAdv)},
      {u"openLoginPage"_s, storeAnswer(A::_runMethodOpenLoginPage)},
      {u"getRetryCount"_s, storeAnswer(A::_runMethodGetRetryCount)},
      {u"incrementRetryCount"_s, storeAnswer(A::_runMethodIncrementRetryCount)},
      {u"resetRetryCount"_s, storeAnswer(A::_runMethodResetRetryCount)},
      {u"sendPluginConnect"_s, storeAnswer(A::_runMethodSendPluginConnect)},
      {u"addFileTransferItem"_s, A::_runMethodUpdateTransferredRecord},
      {u"getFileTransferItem"_s, A::_runMethodGetFileTransferredRecord},
      {u"cleanAllOfCurrentAccount"_s, A::_runMethodCleanAllOfCurrentAccount},
      {u"extendInfo"_s, storeAnswer(A::_runMethodExtendScreenInfo)},
      {u"isDesktopControlled"_s, storeAnswer(A::_runMethodIsDesktopControlled)},
      {u"changeControlOpenFastcodeDesktop"_s, storeAnswer(A::_runMethodChangeControlOpenFastcodeDesktop)},
      {u"cancelChangeControlRequest"_s, storeAnswer(A::_runMethodCancelChangeControlRequest)},
      {u"refreshChangeControlCode"_s, storeAnswer(A::_runMethodRefreshChangeControlCode)},
  };
  for (const auto& [name, handler] : rest) table.addMethodListener(name, handler);
}
