#include "change_control_rpc_handler.h"

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <cmath>
#include <memory>
#include <optional>

#include "app_main_window_manager.h"
#include "app_window_base_model.h"
#include "app_localizations.h"
#include "change_control_permission_store.h"
#include "change_control_session_helper.h"
#include "l10n.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRspTag = u"[change_control_rpc_handler] [handleRspChangeControl] "_s;
const QString kRequestPrefix = u"badgeChangeControlRequest_"_s;
const QString kWaitingPrefix = u"badgeChangeControlWaiting_"_s;

std::optional<QVariantMap> objectOfJsonText(const QString& text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) return std::nullopt;
  if (document.isObject()) return document.object().toVariantMap();
  if (document.isArray()) {
    const QJsonArray array = document.array();
    if (array.size() > 2 && array.at(2).isObject()) return array.at(2).toObject().toVariantMap();
  }
  return std::nullopt;
}

// The answer object of a posted body; none for a body of another shape.
std::optional<QVariantMap> answerOf(const QVariant& body) {
  QVariant value = body;
  // The posted list is the header's address and the body, or the body alone.
  if (value.metaType().id() == QMetaType::QVariantList) {
    const QVariantList posted = value.toList();
    if (posted.size() == 1) value = posted.first();
    if (posted.size() == 2) value = posted.at(1);
  }
  switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QString text = value.toString();
      if (text.trimmed().isEmpty()) return std::nullopt;
      return objectOfJsonText(text);
    }
    case QMetaType::QVariantMap:
      return value.toMap();
    case QMetaType::QVariantList: {
      const QVariantList list = value.toList();
      if (list.size() > 2 && list.at(2).metaType().id() == QMetaType::QVariantMap) return list.at(2).toMap();
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// A missing value is 0, a number is truncated, a text is parsed, anything else is 0.
qint64 integerOf(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return value.toLongLong();
    case QMetaType::Double: {
      const double number = value.toDouble();
      return std::isfinite(number) && std::fabs(number) < 9.2e18 ? qint64(std::trunc(number)) : 0;
    }
    case QMetaType::QString: {
      bool ok = false;
      const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
      if (ok) return parsed;
      const double number = value.toString().trimmed().toDouble(&ok);
      return ok && std::isfinite(number) && std::fabs(number) < 9.2e18 ? qint64(std::trunc(number)) : 0;
    }
    default:
      return 0;
  }
}

QString answerTextOf(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

QCoro::Task<> ChangeControlRpcHandler::handleRspChangeControl(QVariant body,
                                                              CloseSubWindowByIndex closeSubWindowByIndex) {
  const std::optional<QVariantMap> answer = answerOf(body);
  if (!answer) {
    VnLogger::warning(kRspTag + u"dropped a hand-over message that is no answer object"_s);
    co_return;
  }
  const qint64 index = integerOf(*answer, u"index"_s);
  const qint64 author = integerOf(*answer, u"author"_s);
  const qint64 permissionSetting = integerOf(*answer, u"permission_setting"_s);
  const QString fastcode = answerTextOf(*answer, u"fastcode"_s);
  const QString password = answerTextOf(*answer, u"password"_s);
  const qint64 low = author & 0xFF;
  const qint64 high = (author >> 8) & 0xFF;
  const qint64 code = high != 0 ? high : author;
  VnLogger::info(kRspTag + u"index: "_s + QString::number(index) + u", author: "_s + QString::number(author));
  if (index < 0) co_return;
  if (code == 5 && low != 0) {
    QCoro::Task<> opening = _createChangeControlRequestBadge(fastcode, index, int(permissionSetting), password);
    co_await std::move(opening);
    co_return;
  }
  if ((code == 2 || code == 8 || code == 12) && closeSubWindowByIndex) {
    const QStringList prefixes{kRequestPrefix};
    QCoro::Task<> closing = closeSubWindowByIndex(prefixes, index);
    co_await std::move(closing);
  }
  const std::optional<QString> suffix = ChangeControlSessionHelper::waitingKeySuffix(index);
  if (suffix && !suffix->isEmpty()) {
    const QString waitingKey = kWaitingPrefix + *suffix;
    QCoro::Task<> closing = ChangeControlSessionHelper::closeBadgeWindowByKeyCode(waitingKey);
    co_await std::move(closing);
  }
}

QCoro::Task<> ChangeControlRpcHandler::_createChangeControlRequestBadge(QString fastcode, qint64 index,
                                                                        int permissionSetting, QString password) {
  const QString key = kRequestPrefix + QString::number(index);
  AppMainWindowManager& registry = AppMainWindowManager::share();
  if (registry.entry(key)) co_return;
  // Kept by the inviting partner ID, so that invitations of two peers never share their rights.
  ChangeControlPermissionStore::share().put(fastcode, permissionSetting);
  const QString peerName = ChangeControlSessionHelper::resolvePeerName(index);
  registry.putModel(std::make_shared<AppWindowBaseModel>(true, u"badgeChangeControlRequest"_s, key), false);
  ChangeControlMainServices& services = ChangeControlMainServices::instance();
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"clientIdx"_s, services.clientIdx());
  arguments.insert(u"index"_s, index);
  arguments.insert(u"peerName"_s, peerName);
  arguments.insert(u"title"_s, l10n().rdMenuChangeControl());
  arguments.insert(u"changeControlPermissionSetting"_s, permissionSetting);
  arguments.insert(u"changeControlFastCode"_s, fastcode);
  // The inviting computer's one-time hand-over code: passed on, never logged or kept.
  arguments.insert(u"changeControlVerifyCode"_s, password);
  QCoro::Task<> creating = services.createRequestWindow(key, std::move(arguments));
  co_await std::move(creating);
}
