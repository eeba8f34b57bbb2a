// Outlets, timers, countdowns, electricity, logs, remarks, LED and power-on state of one device.

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <utility>

#include "hardware_checks.h"
#include "hardware_json.h"
#include "hardware_ops.h"
#include "hardware_ops_support.h"
#include "p_http_error.h"
#include "pexa_map.h"
#include "plug_api.h"
#include "smartplug_api.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One JSON value as compact text (a document holds only arrays and objects: the value is framed).
QString compactJson(const QJsonValue& value) {
  return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A map as a JSON object in its own key order; Qt's JSON objects sort their keys.
QString orderedJsonText(const QCborMap& map) {
  QStringList members;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    members << compactJson(it.key().toString()) + u':' + compactJson(it.value().toJsonValue());
  }
  return u'{' + members.join(u',') + u'}';
}

}  // namespace
using vn::hardware_ops::requireBody;
using vn::hardware_ops::send;

namespace {

using PlugOps = ExtensionDetailPlugOpsOnWakeupDeviceItem;

QString plugOpsNumber(qint64 value) { return QString::number(value); }

// A write on "/plug": only the device's result counts.
QCoro::Task<void> plugOpsDeviceWrite(std::shared_ptr<BaseRequest> request) {
  QCoro::Task<PHttpResponse> sending = send(std::move(request));
  const PHttpResponse response = co_await std::move(sending);
  const QCborValue data = response.data;
  _detailThrowIfPlugResultFailed(data.isMap() ? std::optional<QCborMap>(data.toMap()) : std::nullopt, response);
}

// The code of a remark answer: JSON "code", else "result"; or the first of the XML elements.
qint64 plugOpsRemarkCode(const QCborValue& data) {
  if (data.isMap()) {
    const QCborMap map = data.toMap();
    const std::optional<qint64> code = vn::hardware_json::strictIntAt(map, u"code"_s);
    if (map.contains(u"code"_s)) return code.value_or(-1);
    return vn::hardware_json::strictIntAt(map, u"result"_s).value_or(-1);
  }
  if (data.isString()) {
    static const QRegularExpression kPatterns[] = {QRegularExpression(u"<code>\\s*(-?\\d+)\\s*</code>"_s),
                                                   QRegularExpression(u"<result>\\s*(-?\\d+)\\s*</result>"_s),
                                                   QRegularExpression(u"<stdcode>\\s*(-?\\d+)\\s*</stdcode>"_s)};
    const QString text = data.toString();
    for (const QRegularExpression& pattern : kPatterns) {
      const QRegularExpressionMatch found = pattern.match(text);
      if (!found.hasMatch()) continue;
      bool ok = false;
      const qint64 code = found.captured(1).toLongLong(&ok);
      return ok ? code : -1;
    }
    return -1;
  }
  return -2;
}

QCoro::Task<void> plugOpsServiceSwitchAll(std::shared_ptr<BaseRequest> request, QString operation, QString errorKey) {
  QCoro::Task<PHttpResponse> sending = send(std::move(request));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(operation, response);
  _detailThrowIfStdSmartplugCodeFailed(errorKey, body, response);
}

}  // namespace

QCoro::Task<PlugStatus> PlugOps::getPlugStatus(std::shared_ptr<WakeupDeviceItem> item, QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetPlugStatusRequest>(sn));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getPlugStatus"_s, response);
  _detailThrowIfPlugResultFailed(body, response);
  PlugStatus status = PlugStatus::fromJson(body);
  if (item) item->plugStatus = status;
  co_return status;
}

QCoro::Task<void> PlugOps::setPlugStatus(QString sn, qint64 index, qint64 status) {
  QCoro::Task<void> writing = plugOpsDeviceWrite(
      std::make_shared<SetPlugStatusRequest>(sn, plugOpsNumber(index), plugOpsNumber(status)));
  co_await std::move(writing);
}

QCoro::Task<PlugElectricInfo> PlugOps::getPlugElectric(QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetPlugElectricRequest>(sn));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getPlugElectric"_s, response);
  _detailThrowIfPlugResultFailed(body, response);
  co_return PlugElectricInfo::fromJson(body);
}

QCoro::Task<SmartPlugElectricInfo> PlugOps::getSmartPlugElectric(QString date, QString sn, QString isall) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetSmartPlugElectricRequest>(sn, date, isall));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getSmartPlugElectric"_s, response);
  const QCborValue data = body.value(u"data"_s);
  if (!data.isMap()) throw _detailBusinessErrorFromResponse(u"getSmartPlugElectric missing data"_s, response);
  co_return SmartPlugElectricInfo::fromJson(data);
}

QCoro::Task<PlugAlarmLogsPageResult> PlugOps::getPlugAlarmLogs(QString sn, qint64 index, qint64 limit, qint64 page) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetPlugAlarmLogsRequest>(
      sn, plugOpsNumber(index), plugOpsNumber(page), plugOpsNumber(limit)));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getPlugAlarmLogs"_s, response);
  _detailThrowIfStdSmartplugCodeFailed(u"smartplug/get_alarm_logs_failed"_s, body, response);
  QCborMap source = body;
  const QCborValue data = body.value(u"data"_s);
  if (data.isMap()) {
    const QCborMap inner = data.toMap();
    if (inner.contains(u"alarm_logs"_s) || inner.contains(u"currentpage"_s) || inner.contains(u"totalpage"_s)) {
      source = inner;
    }
  }
  const PexaMap read(source);
  const auto pageValue = [&read](const QString& key, const QString& other) {
    const qint64 value = read.nullableIntValue(key).value_or(read.nullableIntValue(other).value_or(1));
    return std::max<qint64>(1, value);
  };
  PlugAlarmLogsPageResult result;
  result.currentPage = pageValue(u"currentpage"_s, u"current_page"_s);
  result.totalPage = pageValue(u"totalpage"_s, u"total_page"_s);
  for (const QCborMap& entry : vn::hardware_json::objectsAt(source, u"alarm_logs"_s)) {
    result.items.append(PlugAlarmLog::fromJson(entry));
  }
  co_return result;
}

QCoro::Task<QList<PlugTimer>> PlugOps::getPlugTimers(std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString sn) {
  try {
    QCoro::Task<PHttpResponse> sending = send(std::make_shared<PlugTimerGetRequest>(plugOpsNumber(index), sn));
    const PHttpResponse response = co_await std::move(sending);
    const std::optional<QCborMap> body =
        response.data.isMap() ? std::optional<QCborMap>(response.data.toMap()) : std::nullopt;
    _detailThrowIfPlugResultFailed(body, response);
    QList<PlugTimer> timers;
    for (const QCborMap& timer : vn::hardware_json::objectsAt(body.value_or(QCborMap()), u"timer"_s)) {
      timers.append(PlugTimer::fromJson(timer));
    }
    co_return timers;
  } catch (const PHttpError& error) {
    if (!_isPlugAuthFailed(error) && !_isPlugApiNotExist(error)) throw;
  }
  // The device answered that it has no timer API or refused it: its status read carries timers.
  QCoro::Task<PlugStatus> reading = getPlugStatus(item, sn);
  const PlugStatus status = co_await std::move(reading);
  const PlugSocketStatus* outlet = status.getOutlet(index);
  co_return outlet && outlet->timer ? *outlet->timer : QList<PlugTimer>();
}

QCoro::Task<void> PlugOps::addPlugTimer(qint64 index, QString sn, QCborMap timer) {
  const QString text = orderedJsonText(timer);
  QCoro::Task<void> writing = plugOpsDeviceWrite(std::make_shared<PlugTimerAddRequest>(plugOpsNumber(index), text, sn));
  co_await std::move(writing);
}

QCoro::Task<void> PlugOps::setPlugTimer(qint64 action, qint64 enabled, qint64 index, qint64 repeat, QString sn,
                                        qint64 time, std::optional<qint64> timerId) {
  const std::optional<QString> id = timerId ? std::optional<QString>(plugOpsNumber(*timerId)) : std::nullopt;
  QCoro::Task<void> writing = plugOpsDeviceWrite(std::make_shared<PlugTimerSetRequest>(
      sn, plugOpsNumber(index), plugOpsNumber(time), plugOpsNumber(repeat), plugOpsNumber(enabled),
      plugOpsNumber(action), id));
  co_await std::move(writing);
}

QCoro::Task<void> PlugOps::delPlugTimer(qint64 index, qint64 repeat, QString sn, qint64 time,
                                        std::optional<qint64> timerId) {
  const std::optional<QString> id = timerId ? std::optional<QString>(plugOpsNumber(*timerId)) : std::nullopt;
  QCoro::Task<void> writing = plugOpsDeviceWrite(std::make_shared<PlugTimerDelRequest>(
      sn, plugOpsNumber(index), plugOpsNumber(time), plugOpsNumber(repeat), id));
  co_await std::move(writing);
}

QCoro::Task<PlugCntDown> PlugOps::getPlugCntDown(qint64 index, QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<PlugCntDownGetRequest>(sn, plugOpsNumber(index)));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getPlugCntDown"_s, response);
  const QCborValue raw = body.value(u"result"_s);
  const qint64 result = raw.isInteger() || raw.isDouble() ? PexaMap(body).safeIntValue(u"result"_s) : 0;
  if (result != 0 && result != 11) _detailThrowIfPlugResultFailed(body, response);
  co_return PlugCntDown::fromJson(body);
}

QCoro::Task<void> PlugOps::addPlugCntDown(qint64 action, qint64 count, qint64 index, QString sn) {
  QCoro::Task<void> writing = plugOpsDeviceWrite(std::make_shared<PlugCntDownAddRequest>(
      sn, plugOpsNumber(index), plugOpsNumber(count), plugOpsNumber(action)));
  co_await std::move(writing);
}

QCoro::Task<void> PlugOps::delPlugCntDown(qint64 index, QString sn) {
  QCoro::Task<void> writing = plugOpsDeviceWrite(std::make_shared<PlugCntDownDelRequest>(sn, plugOpsNumber(index)));
  co_await std::move(writing);
}

QCoro::Task<void> PlugOps::openAllPlug(QString sn) {
  QCoro::Task<void> switching = plugOpsServiceSwitchAll(std::make_shared<OpenAllPlugRequest>(sn), u"openAllPlug"_s,
                                                        u"smartplug/open_all_failed"_s);
  co_await std::move(switching);
}

QCoro::Task<void> PlugOps::closeAllPlug(QString sn) {
  QCoro::Task<void> switching = plugOpsServiceSwitchAll(std::make_shared<CloseAllPlugRequest>(sn), u"closeAllPlug"_s,
                                                        u"smartplug/close_all_failed"_s);
  co_await std::move(switching);
}

QCoro::Task<void> PlugOps::setPlugLed(bool enable, QString sn) {
  QCoro::Task<void> writing = plugOpsDeviceWrite(std::make_shared<SetPlugLedRequest>(sn, enable ? u"1"_s : u"0"_s));
  co_await std::move(writing);
}

QCoro::Task<void> PlugOps::setPlugDefaultStatus(qint64 defaultStatus, QString sn) {
  QCoro::Task<void> writing =
      plugOpsDeviceWrite(std::make_shared<SetPlugDefaultStatusRequest>(sn, plugOpsNumber(defaultStatus)));
  co_await std::move(writing);
}

QCoro::Task<void> PlugOps::setPowerStripRemark(std::shared_ptr<WakeupDeviceItem> item, qint64 index, QString remark,
                                               QString sn) {
  QCoro::Task<PHttpResponse> sending =
      send(std::make_shared<SetPowerStripRemarkRequest>(sn, plugOpsNumber(index), remark));
  const PHttpResponse response = co_await std::move(sending);
  const int status = response.statusCode.value_or(0);
  if (status < 200 || status > 299) {
    throw _detailBusinessErrorFromResponse(u"setPowerStripRemark http="_s + QString::number(status), response);
  }
  const qint64 code = plugOpsRemarkCode(response.data);
  if (code != 0) throw _detailBusinessErrorFromResponse(u"setPowerStripRemark code="_s + QString::number(code), response);
  if (item) {
    if (!item->memos) item->memos = QMap<qint64, QString>();
    item->memos->insert(index, remark);
  }
}
