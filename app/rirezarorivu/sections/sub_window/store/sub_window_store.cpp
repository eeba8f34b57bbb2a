/*
 * Asks the main window for account, configuration, advertising and session data, and turns its
 * untyped answers into typed results. A query names a message and packs a payload; ask sends it
 * through AppWindowManager, and the small helpers decide what null or a wrong type becomes.
 * Updates that need no reply go through post, which returns at once and logs a failure. The user
 * id, the account name and the theme are read directly when the code already runs outside a sub
 * window. Message names and payload keys must match the handlers that registerManagerListener puts
 * on the main window's table.
 */
#include "sub_window_store.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include "app_window_manager.h"
#include "pexa_theme_mode.h"
#include "safe_cast.h"
#include "sub_window_store_services.h"
#include "theme_config.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

// Every awaited call is built in a statement of its own: GCC 12 destroys temporaries inside a
// co_await expression twice.

namespace {

// Null is what a handler without a result sends, and undefined is what an unset value holds. Both
// count as "no answer" throughout.
bool isNone(const QCborValue& answer) { return answer.isNull() || answer.isUndefined(); }

// Takes its arguments by value, as the other coroutines here do: the frame then owns them while
// the message is under way, even if the caller's own strings are gone.
QCoro::Task<QCborValue> ask(QString method, QCborMap payload = {}) {
  co_return co_await AppWindowManager::share().sendMessageToMain(method, payload);
}

// The answer checked against the query's type: null gives the default, another type fails.
QString textAnswer(const QCborValue& answer, const QString& method, const QString& defaultValue = {}) {
  if (isNone(answer)) return defaultValue;
  // The message name goes into the error, since the same check serves many queries. With the
  // default "system", null gives "system", "dark" gives "dark" and the number 1 throws.
  if (!answer.isString()) throw SubWindowStoreError(QString(method + u" answered no text"_s).toStdString());
  return answer.toString();
}

bool boolAnswer(const QCborValue& answer, const QString& method) {
  // False therefore has two meanings, a real false and no answer. A query that must tell them
  // apart tests isNone first, as isDesktopControlled does.
  if (isNone(answer)) return false;
  if (!answer.isBool()) throw SubWindowStoreError(QString(method + u" answered no boolean"_s).toStdString());
  return answer.toBool();
}

QCoro::Task<QString> askText(QString method, QCborMap payload = {}, QString defaultValue = {}) {
  const QCborValue answer = co_await ask(method, payload);
  co_return textAnswer(answer, method, defaultValue);
}

QCoro::Task<bool> askBool(QString method, QCborMap payload = {}) {
  const QCborValue answer = co_await ask(method, payload);
  co_return boolAnswer(answer, method);
}

QCoro::Task<std::optional<QString>> askNullableText(QString method, QCborMap payload = {}) {
  const QCborValue answer = co_await ask(method, payload);
  // Null is caught before textAnswer would replace it with its default, so nullopt means no value
  // and "" remains a real, empty text.
  if (isNone(answer)) co_return std::nullopt;
  co_return textAnswer(answer, method);
}

// Wraps a text that is already known in a finished task, so that a getter can return the same type
// from its direct branch and its asking branch without being a coroutine itself.
QCoro::Task<QString> ready(QString text) { co_return text; }

// A query that does not wait for the main window: it is sent and forgotten; a failure is logged.
void post(const QString& method, const QCborMap& payload) {
  // The lambda captures nothing and gets copies as parameters, because the lambda object is gone
  // after this statement while the coroutine may still be waiting. The task is dropped on purpose:
  // a QCoro task starts at once and runs on without its handle.
  [](QString name, QCborMap request) -> QCoro::Task<> {
    try {
      co_await AppWindowManager::share().sendMessageToMain(name, request);
    } catch (...) {
      // With the task dropped, no one could receive an exception, so it ends here in the log.
      VnLogger::warning(u"[subwindow_store] [post] "_s + name + u" failed: "_s +
                        windowErrorText(std::current_exception()));
    }
  }(method, payload);
}

// Writes the fields that adClickOf reads in the main window, under the same keys. The
// advertisement click adds mainWindowShow itself, because the login page has no use for it.
QCborMap adClickPayload(const QString& adType, qint64 advertisementId, qint64 bannerId,
                        const QString& landingUrl, qint64 mediaId, qint64 positionId,
                        const QString& target, const QString& trackUrl, const QString& userid) {
  QCborMap payload;
  payload.insert(u"adType"_s, adType);
  payload.insert(u"advertisementId"_s, advertisementId);
  payload.insert(u"bannerId"_s, bannerId);
  payload.insert(u"landingUrl"_s, landingUrl);
  payload.insert(u"mediaId"_s, mediaId);
  payload.insert(u"positionId"_s, positionId);
  payload.insert(u"target"_s, target);
  payload.insert(u"trackUrl"_s, trackUrl);
  payload.insert(u"userid"_s, userid);
  return payload;
}

}  // namespace

SubWindowStore& SubWindowStore::share() {
  static SubWindowStore store;
  return store;
}

QCoro::Task<QString> SubWindowStore::getUserId() {
  // Outside a sub window the services are at hand, so no message is sent. Both branches give ""
  // when there is no user.
  if (!AppWindowManager::share().isSubWindow()) {
    return ready(SubWindowStoreServices::instance().userId().value_or(QString()));
  }
  return askText(u"getUserid"_s);
}

QCoro::Task<QString> SubWindowStore::getAccountName() {
  if (!AppWindowManager::share().isSubWindow()) {
    return ready(SubWindowStoreServices::instance().accountName().value_or(QString()));
  }
  return askText(u"getAccount"_s);
}

// Gives false when no answer comes, although the main window's handler answers true for an account
// of unknown kind.
QCoro::Task<bool> SubWindowStore::isPersonAccount() { return askBool(u"getIsPersonAccount"_s); }

QCoro::Task<bool> SubWindowStore::getAccountIsLogined() {
  auto call = ask(u"accountIsLogined"_s);
  const QCborValue answer = co_await std::move(call);
  // More lenient than askBool: the answer is converted, with false as the fallback, and no type
  // error is thrown for a non-boolean.
  co_return SafeCast::toBool(answer.toVariant(), false);
}

// This query and the ones below it pass on the main window's text. Null becomes "", and an answer
// of another type throws SubWindowStoreError when the caller awaits the task.
QCoro::Task<QString> SubWindowStore::sendRefreshToken() { return askText(u"sendRefreshToken"_s); }
QCoro::Task<QString> SubWindowStore::getClientId() { return askText(u"getClientId"_s); }
QCoro::Task<QString> SubWindowStore::getSecret() { return askText(u"getClientSecret"_s); }
QCoro::Task<QString> SubWindowStore::getLocalRemoteId() { return askText(u"getLocalRemoteId"_s); }
QCoro::Task<QString> SubWindowStore::getMacAddr() { return askText(u"getMacAddr"_s); }
QCoro::Task<QString> SubWindowStore::getDeviceName() { return askText(u"getDeviceName"_s); }
QCoro::Task<QString> SubWindowStore::getChannelName() { return askText(u"getChannelName"_s); }
QCoro::Task<QString> SubWindowStore::getClientApi() { return askText(u"getClientApi"_s); }
QCoro::Task<QString> SubWindowStore::getLogUploadApi() { return askText(u"getLogUploadApi"_s); }

QCoro::Task<QMap<QString, QString>> SubWindowStore::getOverseasDomainMap() {
  auto call = ask(u"getOverseasDomainMap"_s);
  const QCborValue answer = co_await std::move(call);
  QMap<QString, QString> domains;
  // An answer that is no map gives an empty result and not an error, unlike the text queries.
  if (!answer.isMap() || answer.toMap().isEmpty()) co_return domains;
  try {
    const QCborMap map = answer.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      domains.insert(windowValueText(it.key()), windowValueText(it.value()));
    }
  } catch (...) {
    VnLogger::error(u"[subwindow_store] [getOverseasDomainMap] failed to parse overseas domain map - "
                    "error: "_s + windowErrorText(std::current_exception()));
    // Entries read before the failure are discarded, so the caller gets the whole map or an empty
    // one.
    domains.clear();
  }
  co_return domains;
}

QCoro::Task<QString> SubWindowStore::getCurrentThemeMode() {
  if (!AppWindowManager::share().isSubWindow()) {
    return ready(PexaThemeModes::toString(PexaThemeConfig::currentThemeMode()));
  }
  // The empty payload is there to reach the third argument: without an answer the theme is
  // "system" and not "".
  return askText(u"getCurrentThemeMode"_s, {}, u"system"_s);
}

QCoro::Task<std::optional<bool>> SubWindowStore::isDesktopControlled() {
  auto call = ask(u"isDesktopControlled"_s);
  const QCborValue answer = co_await std::move(call);
  // Tested before boolAnswer, which would turn a missing value into false.
  if (isNone(answer)) co_return std::nullopt;
  co_return boolAnswer(answer, u"isDesktopControlled"_s);
}

QCoro::Task<std::optional<UserConfigPayload>> SubWindowStore::getUserConfig(QList<ModuleName> modules) {
  QStringList names;
  // Keeps what follows the first dot of the name: "A.b" becomes "b" and "A.b.c" becomes "b.c". A
  // name without a dot would become "".
  for (const ModuleName module : modules) names.append(toString(module).section(u'.', 1));
  QCborMap payload;
  payload.insert(u"type"_s, u"user"_s);
  payload.insert(u"modules"_s, names.join(u','));
  auto call = ask(u"getUserConfig"_s, payload);
  const QCborValue answer = co_await std::move(call);
  // A missing, empty or non-text answer means no configuration. The parse below throws only for a
  // text that is there but malformed.
  if (!answer.isString() || answer.toString().isEmpty()) co_return std::nullopt;
  // Wrapped in a list, so that any JSON value parses ("null" means none); a text that is no JSON
  // at all fails the query.
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson("[" + answer.toString().toUtf8() + "]", &error);
  // The size test catches texts that become valid only through the added brackets: "1,2" parses as
  // a list of two, and a single blank as a list of none. The text {"a":1} gives exactly one
  // element and passes.
  if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
    throw SubWindowStoreError("getUserConfig answered a text that is not JSON");
  }
  const QJsonValue value = document.array().first();
  // Valid JSON that is not an object, such as null or a number, counts as no configuration.
  if (!value.isObject()) co_return std::nullopt;
  co_return UserConfigPayload::fromJson(QCborMap::fromJsonObject(value.toObject()));
}

QCoro::Task<bool> SubWindowStore::setUserConfig(QList<ConfigModule> modules) {
  QCborArray list;
  for (const ConfigModule& module : modules) list.append(module.toJson());
  // The modules travel as one compact JSON text inside the payload, not as a nested list. An empty
  // list is sent as "[]".
  const QString text = QString::fromUtf8(QJsonDocument(list.toJsonArray()).toJson(QJsonDocument::Compact));
  auto call = ask(u"saveUserConfig"_s, QCborMap{{u"modules"_s, text}});
  const QCborValue answer = co_await std::move(call);
  // Success is the text "true" in any case, so "True" counts, but a boolean true does not.
  // Anything else gives false without throwing.
  co_return answer.isString() && answer.toString().compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

// Section and name are fixed, so this writes a single setting and the caller chooses its value
// alone.
QCoro::Task<bool> SubWindowStore::setConfigToService(QString value) {
  QCborMap payload;
  payload.insert(u"section"_s, u"base"_s);
  payload.insert(u"name"_s, u"gpu_dec"_s);
  payload.insert(u"szValue"_s, value);
  auto call = askBool(u"setConfigToService"_s, payload);
  const bool kept = co_await std::move(call);
  co_return kept;
}

QCoro::Task<std::optional<QCborMap>> SubWindowStore::getTransAdInfo() {
  QCborMap payload;
  payload.insert(u"advertisementId"_s, u"VN_UIKIT_HOMEPAGE_RIGHT"_s);
  payload.insert(u"cache"_s, true);
  payload.insert(u"isTextAd"_s, false);
  auto call = ask(u"getTransAdInfo"_s, payload);
  const QCborValue answer = co_await std::move(call);
  // No advertisement gives nullopt, while an answer that is neither null nor a map is an error.
  if (isNone(answer)) co_return std::nullopt;
  if (!answer.isMap()) throw SubWindowStoreError("getTransAdInfo answered no map");
  co_return answer.toMap();
}

QCoro::Task<QString> SubWindowStore::getAdvertisementCache(QString adId, QString adType) {
  return askText(u"getAdvertisementCache"_s,
                             QCborMap{{u"adId"_s, adId}, {u"adType"_s, adType}});
}

void SubWindowStore::updateAdvertisementCache(const QString& jsonData) {
  // Nothing is sent for an empty text, so whatever is cached stays as it is.
  if (jsonData.isEmpty()) return;
  post(u"updateAdvertisementCache"_s, QCborMap{{u"jsonData"_s, jsonData}});
}

void SubWindowStore::resetAdvertisementCache(const QString& advertisementId) {
  post(u"resetAdvertisementCache"_s, QCborMap{{u"advertisementId"_s, advertisementId}});
}

// Waits for the main window and reports its result, while resetAdvertisementCache above sends and
// forgets. False can also mean that no answer came.
QCoro::Task<bool> SubWindowStore::deleteAdvertisementCacheWithAdId(QString adId) {
  return askBool(u"deleteAdvertisementCacheWithAdId"_s, QCborMap{{u"adId"_s, adId}});
}

void SubWindowStore::cacheCampaignList(const QString& key, const QString& campaignsJson) {
  // An empty text does not clear the key: no message goes out, and a list cached earlier remains.
  if (campaignsJson.isEmpty()) return;
  post(u"insertCampaignList"_s, QCborMap{{u"key"_s, key}, {u"campaigns"_s, campaignsJson}});
}

// The result is "" when nothing is cached under the key, and otherwise a JSON object whose
// "campaigns" holds the list, possibly empty.
QCoro::Task<QString> SubWindowStore::getCampaignList(QString key) {
  return askText(u"getCampaignList"_s, QCborMap{{u"key"_s, key}});
}

void SubWindowStore::setAdverDeadLine(const QString& adKey) {
  // The handler ignores a day of 0 or less, so the number sent has to stay positive for the time
  // to be set. An empty adKey is sent too and is dropped over there.
  post(u"setAdverDeadLine"_s, QCborMap{{u"adKey"_s, adKey}, {u"day"_s, 7}});
}

QCoro::Task<> SubWindowStore::handleClickAdv(QString adType, qint64 advertisementId, qint64 bannerId,
                                             QString landingUrl, qint64 mediaId, qint64 positionId,
                                             QString target, QString trackUrl, QString userid,
                                             bool mainWindowShow) {
  QCborMap payload = adClickPayload(adType, advertisementId, bannerId, landingUrl, mediaId,
                                    positionId, target, trackUrl, userid);
  payload.insert(u"mainWindowShow"_s, mainWindowShow);
  auto call = ask(u"handleClickAdv"_s, payload);
  // The answer carries no result and is not read. Awaiting it makes the caller resume after the
  // main window has replied.
  co_await std::move(call);
}

QCoro::Task<> SubWindowStore::openLoginPage(QString adType, qint64 advertisementId, qint64 bannerId,
                                            QString landingUrl, qint64 mediaId, qint64 positionId,
                                            QString target, QString trackUrl, QString userid) {
  const QCborMap payload = adClickPayload(adType, advertisementId, bannerId, landingUrl, mediaId,
                                          positionId, target, trackUrl, userid);
  auto call = ask(u"openLoginPage"_s, payload);
  co_await std::move(call);
}

QCoro::Task<qint64> SubWindowStore::getRetryCount(QString fastCode) {
  auto call = ask(u"getRetryCount"_s, QCborMap{{u"fastCode"_s, fastCode}});
  const QCborValue answer = co_await std::move(call);
  // No answer counts as no retries, so a caller starts from 0; an answer of another type throws.
  if (isNone(answer)) co_return 0;
  if (!answer.isInteger()) throw SubWindowStoreError("getRetryCount answered no integer");
  co_return answer.toInteger();
}

QCoro::Task<> SubWindowStore::incrementRetryCount(QString fastCode) {
  auto call = ask(u"incrementRetryCount"_s, QCborMap{{u"fastCode"_s, fastCode}});
  // A caller that awaits this before calling getRetryCount does not read the count while the
  // increment is still under way.
  co_await std::move(call);
}

QCoro::Task<> SubWindowStore::resetRetryCount(QString fastCode) {
  auto call = ask(u"resetRetryCount"_s, QCborMap{{u"fastCode"_s, fastCode}});
  co_await std::move(call);
}

QCoro::Task<> SubWindowStore::sendPluginConnect(QString sid, QString serialId, PluginType type,
                                                bool isFastCode) {
  QCborMap payload;
  payload.insert(u"sid"_s, sid);
  payload.insert(u"serialId"_s, serialId);
  // The type is sent as its enum number and cast back in the main window after a range check
  // against kPluginTypeCount.
  payload.insert(u"pluginType"_s, int(type));
  payload.insert(u"isFastCode"_s, isFastCode);
  auto call = ask(u"sendPluginConnect"_s, payload);
  co_await std::move(call);
}

QCoro::Task<std::optional<QString>> SubWindowStore::getFileTransferredRecord(QString remoteId) {
  return askNullableText(u"getFileTransferItem"_s, QCborMap{{u"remoteId"_s, remoteId}});
}

void SubWindowStore::updateTransferredRecord(const QString& jsonMap, const QString& remoteId) {
  // Sent and forgotten: the caller is not told when the record has been written, and a failure
  // shows up in the log alone.
  post(u"addFileTransferItem"_s, QCborMap{{u"remoteId"_s, remoteId}, {u"jsonMap"_s, jsonMap}});
}

// Nullopt means the main window has no such information, which differs from an empty text.
QCoro::Task<std::optional<QString>> SubWindowStore::getExtendScreenPluginInfo() {
  return askNullableText(u"extendInfo"_s);
}
