#include "change_control_session_helper.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <cmath>

#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "sub_window_utils.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<ChangeControlMainServices>& installed() {
  static std::shared_ptr<ChangeControlMainServices> services;
  return services;
}

ChangeControlMainServices& mainServices() { return ChangeControlMainServices::instance(); }

// A session index as the service writes it: a whole number, or a text of one.
std::optional<qint64> sessionIndexOf(const QJsonValue& value) {
  if (value.isDouble()) {
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number)) return std::nullopt;
    return qint64(number);
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    if (ok) return number;
  }
  return std::nullopt;
}

QString itemTextOf(const QCborMap& item, const QString& key) {
  const QCborValue value = item.value(key);
  return value.isString() ? value.toString() : QString();
}

bool itemFlagOf(const QCborMap& item, const QString& key) {
  const QCborValue value = item.value(key);
  if (value.isBool()) return value.toBool();
  if (value.isInteger()) return value.toInteger() != 0;
  return false;
}

// The session list; an unreadable or absent property is an empty list.
QJsonArray sessionList() {
  const std::optional<QString> text = mainServices().serviceProperty(5, QString());
  if (!text || text->isEmpty()) return {};
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
  return document.isArray() ? document.array() : QJsonArray();
}

std::optional<QCborMap> firstWithIndex(qint64 index) {
  for (const QJsonValue& element : sessionList()) {
    if (!element.isObject()) continue;
    if (sessionIndexOf(element.toObject().value(u"index"_s)) == index) {
      return QCborMap::fromJsonObject(element.toObject());
    }
  }
  return std::nullopt;
}

}  // namespace

ChangeControlMainServices& ChangeControlMainServices::instance() {
  static ChangeControlMainServices defaults;
  return installed() ? *installed() : defaults;
}

void ChangeControlMainServices::install(std::shared_ptr<ChangeControlMainServices> services) {
  installed() = std::move(services);
}

std::optional<QString> ChangeControlMainServices::serviceProperty(int id, const QString& name) {
  const auto value = VNRpcclientMgr::share().getServiceProperty(id, name);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<QString>(&*value)) return *text;
  if (const auto* number = std::get_if<qint64>(&*value)) return QString::number(*number);
  if (const auto* real = std::get_if<double>(&*value)) return QString::number(*real);
  return std::nullopt;
}

void ChangeControlMainServices::notifyControlStatus(bool hasControl) {
  VNRpcclientMgr::share().notifyControlStatus(hasControl);
}

int ChangeControlMainServices::clientIdx() { return static_cast<int>(VNRpcclientMgr::share().clientIdx()); }

QCoro::Task<> ChangeControlMainServices::createRequestWindow(QString keyCode, QCborMap arguments) {
  QCoro::Task<> creating = UBBadgeCreateManager::share().createSubWindow(
      std::move(keyCode), UBRootType::badgeChangeControlRequest, std::move(arguments));
  co_await std::move(creating);
}

QCoro::Task<> ChangeControlMainServices::closeWindow(QString windowId) {
  QCoro::Task<> closing = AppWindowCreateManager::share().closeWindow(std::move(windowId));
  co_await std::move(closing);
}

QCoro::Task<> ChangeControlMainServices::deleteRightBottomSubWindow(QString keyCode) {
  QCoro::Task<> deleting = SubWindowUtils::deleteRightBottomSubWindow(std::move(keyCode));
  co_await std::move(deleting);
}

std::optional<QCborMap> ChangeControlSessionHelper::getControlListItem(qint64 index) {
  mainServices().notifyControlStatus(true);
  return firstWithIndex(index);
}

bool ChangeControlSessionHelper::isSupportChangeControl(qint64 index) {
  const auto item = getControlListItem(index);
  return item && itemFlagOf(*item, u"is_support_change_control"_s);
}

bool ChangeControlSessionHelper::isChangeControl(qint64 index) {
  const auto item = getControlListItem(index);
  return item && itemFlagOf(*item, u"is_change_control"_s);
}

QString ChangeControlSessionHelper::getPeerFastCode(qint64 index) {
  const auto item = getControlListItem(index);
  return item ? itemTextOf(*item, u"fastcode"_s) : QString();
}

std::optional<CppConnectLoginType> ChangeControlSessionHelper::controlLoginType(qint64 index) {
  const std::optional<QString> text = mainServices().serviceProperty(13, QString::number(index));
  if (!text) return std::nullopt;
  bool ok = false;
  const int value = text->trimmed().toInt(&ok);
  if (!ok || value < 0 || value > 5) return std::nullopt;
  return static_cast<CppConnectLoginType>(value);
}

QString ChangeControlSessionHelper::resolvePeerName(qint64 index) {
  const QString named = mainServices().serviceProperty(7, QString::number(index)).value_or(QString());
  if (!named.isEmpty()) return named;
  const auto item = firstWithIndex(index);
  return item ? itemTextOf(*item, u"peername"_s) : named;
}

std::optional<QString> ChangeControlSessionHelper::waitingKeySuffix(qint64 index) {
  if (const auto item = firstWithIndex(index)) {
    const QString fastCode = itemTextOf(*item, u"fastcode"_s);
    const QString remoteId = itemTextOf(*item, u"remoteid"_s);
    const auto login = controlLoginType(index);
    const bool byFastCode =
        login == CppConnectLoginType::fastCodeLogin || login == CppConnectLoginType::fastCodeSendRequest;
    if (byFastCode && !fastCode.isEmpty()) return fastCode;
    if (!remoteId.isEmpty()) return remoteId;
    if (!fastCode.isEmpty()) return fastCode;
  }
  const std::optional<QString> text = mainServices().serviceProperty(10, QString::number(index));
  if (!text || text->isEmpty()) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
  if (!document.isObject()) return std::nullopt;
  const QCborMap login = QCborMap::fromJsonObject(document.object());
  const auto first = [&login](const QStringList& keys) {
    for (const QString& key : keys) {
      if (login.contains(key)) return itemTextOf(login, key);
    }
    return QString();
  };
  const QString fastCode = first({u"m_fastcode"_s, u"fastcode"_s});
  const QString remoteId = first({u"m_remote_id"_s, u"remoteid"_s, u"m_remoteid"_s});
  if (!fastCode.isEmpty()) return fastCode;
  if (!remoteId.isEmpty()) return remoteId;
  return std::nullopt;
}

QCoro::Task<> ChangeControlSessionHelper::closeBadgeWindowByKeyCode(QString keyCode) {
  const auto entry = AppMainWindowManager::share().entry(keyCode);
  if (!entry || entry->windowId.isEmpty() || entry->windowId == u"-1"_s) co_return;
  const QString windowId = entry->windowId;
  QCoro::Task<> closing = mainServices().closeWindow(windowId);
  co_await std::move(closing);
  QCoro::Task<> unstacking = mainServices().deleteRightBottomSubWindow(keyCode);
  co_await std::move(unstacking);
}
