#include "hardware_probe_commands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <exception>

#include "hardware_checks.h"
#include "hardware_icons.h"
#include "hardware_ops.h"
#include "host_probe.h"
#include "socket_request_utils.h"
#include "vn_hardware_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using PlugOps = ExtensionDetailPlugOpsOnWakeupDeviceItem;
using BaseOps = ExtensionDetailBaseOnWakeupDeviceItem;

QJsonObject probeDeviceJson(const WakeupDeviceItem& item) {
  QJsonObject json = item.toJson().toJsonObject();
  QJsonObject memos;
  const QMap<qint64, QString> memoMap = item.memos.value_or(QMap<qint64, QString>());
  for (auto it = memoMap.cbegin(); it != memoMap.cend(); ++it) memos.insert(QString::number(it.key()), it.value());
  json.insert(u"memos"_s, memos);
  return json;
}

QCoro::Task<std::optional<QJsonObject>> probeLoad() {
  QCoro::Task<bool> loading = VNHardwareMgr::share().loadWakeupDevices();
  const bool loaded = co_await std::move(loading);
  QJsonArray devices;
  for (const auto& item : VNHardwareMgr::share().wakeupDevices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>())) {
    devices.append(probeDeviceJson(*item));
  }
  co_return QJsonObject{{u"ok"_s, loaded}, {u"devices"_s, devices}};
}

std::shared_ptr<WakeupDeviceItem> probeDevice(const QString& sn) {
  for (const auto& item : VNHardwareMgr::share().wakeupDevices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>())) {
    if (item->sn == sn) return item;
  }
  auto detached = std::make_shared<WakeupDeviceItem>();
  detached->sn = sn;
  return detached;
}

std::optional<qint64> probeNumber(const QStringList& words, qsizetype at) {
  if (at >= words.size()) return std::nullopt;
  bool ok = false;
  const qint64 value = words.at(at).toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// "op <operation> <sn> [args]": the operation's result, or its failure as ResponseError reads it.
QCoro::Task<std::optional<QJsonObject>> probeOperation(QString argument) {
  const QStringList words = argument.split(u' ', Qt::SkipEmptyParts);
  if (words.size() < 2) co_return QJsonObject{{u"error"_s, u"usage: op <operation> <sn> [args]"_s}};
  const QString name = words.at(0);
  const QString sn = words.at(1);
  const auto number = [&words](qsizetype at) { return probeNumber(words, at); };
  const QJsonObject missing{{u"error"_s, u"missing or bad argument"_s}};
  try {
    if (name == u"getPlugStatus"_s) {
      QCoro::Task<PlugStatus> task = PlugOps::getPlugStatus(probeDevice(sn), sn);
      const PlugStatus status = co_await std::move(task);
      co_return QJsonObject{{u"result"_s, status.toJson().toJsonObject()}};
    }
    if (name == u"setPlugStatus"_s) {
      if (!number(2) || !number(3)) co_return missing;
      QCoro::Task<void> task = PlugOps::setPlugStatus(sn, *number(2), *number(3));
      co_await std::move(task);
      co_return QJsonObject{{u"ok"_s, true}};
    }
    if (name == u"getPlugCntDown"_s) {
      if (!number(2)) co_return missing;
      QCoro::Task<PlugCntDown> task = PlugOps::getPlugCntDown(*number(2), sn);
      const PlugCntDown countdown = co_await std::move(task);
      co_return QJsonObject{{u"result"_s, countdown.toJson().toJsonObject()}};
    }
    if (name == u"addPlugCntDown"_s) {
      if (!number(2) || !number(3) || !number(4)) co_return missing;
      QCoro::Task<void> task = PlugOps::addPlugCntDown(*number(4), *number(3), *number(2), sn);
      co_await std::move(task);
      co_return QJsonObject{{u"ok"_s, true}};
    }
    if (name == u"delPlugCntDown"_s) {
      if (!number(2)) co_return missing;
      QCoro::Task<void> task = PlugOps::delPlugCntDown(*number(2), sn);
      co_await std::move(task);
      co_return QJsonObject{{u"ok"_s, true}};
    }
    if (name == u"getPlugTimers"_s) {
      if (!number(2)) co_return missing;
      QCoro::Task<QList<PlugTimer>> task = PlugOps::getPlugTimers(probeDevice(sn), *number(2), sn);
      const QList<PlugTimer> timers = co_await std::move(task);
      QJsonArray list;
      for (const PlugTimer& timer : timers) list.append(timer.toJson().toJsonObject());
      co_return QJsonObject{{u"result"_s, list}};
    }
    if (name == u"rename"_s) {
      if (words.size() < 3) co_return missing;
      QCoro::Task<void> task = BaseOps::updateNameOrDesc(probeDevice(sn), words.mid(2).join(u' '));
      co_await std::move(task);
      co_return QJsonObject{{u"ok"_s, true}};
    }
    if (name == u"setPowerStripRemark"_s) {
      if (!number(2) || words.size() < 4) co_return missing;
      QCoro::Task<void> task = PlugOps::setPowerStripRemark(probeDevice(sn), *number(2), words.mid(3).join(u' '), sn);
      co_await std::move(task);
      co_return QJsonObject{{u"ok"_s, true}};
    }
  } catch (const PHttpError& error) {
    const ResponseError read = ResponseError::of(error);
    co_return QJsonObject{{u"failed"_s, error.message},
                          {u"code"_s, read.code},
                          {u"desc"_s, read.desc},
                          {u"text"_s, plugResultErrorMessage(read).value_or(QString())}};
  } catch (const std::exception& error) {
    co_return QJsonObject{{u"error"_s, QString::fromUtf8(error.what())}};
  }
  co_return QJsonObject{{u"error"_s, QString(u"unknown operation "_s + name)}};
}

QJsonObject probeCapabilities(const QString& model) {
  return {{u"census"_s, SocketRequestUtils::isCensusQuantityModel(model)},
          {u"led"_s, SocketRequestUtils::isSupportLedModel(model)},
          {u"memory"_s, SocketRequestUtils::isPowerMemoryModel(model)},
          {u"timing"_s, SocketRequestUtils::isSupportTiming(model)},
          {u"mqtt"_s, SocketRequestUtils::isSupportMqttServer(model)},
          {u"h3pro"_s, SocketRequestUtils::isSmartPlugH3ProSeries(model)}};
}

}  // namespace

void registerHardwareProbeCommands(HostProbe& probe) {
  probe.add(u"load"_s, [](const QString&) { return probeLoad(); });
  probe.add(u"op"_s, [](const QString& argument) { return probeOperation(argument); });
  probe.add(u"caps"_s, [](const QString& argument) -> QCoro::Task<std::optional<QJsonObject>> {
    co_return probeCapabilities(argument.trimmed());
  });
  probe.add(u"icon"_s, [](const QString& argument) -> QCoro::Task<std::optional<QJsonObject>> {
    const std::shared_ptr<WakeupDeviceItem> item = probeDevice(argument.trimmed());
    const PexaIconData glyph = hardware_icons::hardwareIData(*item);
    co_return QJsonObject{{u"codePoint"_s, glyph.codePoint()},
                          {u"font"_s, glyph.fontFamily()},
                          {u"svg"_s, hardware_icons::hardwareSvgAsset(glyph).value_or(QString())}};
  });
}
