#include "w8_box.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace vn::w8_box {

namespace {

W8Reply ok(QJsonValue value = {}) { return {std::move(value), std::nullopt}; }
W8Reply fail(QString text) { return {{}, std::move(text)}; }

bool isQuality(const QString& quality) { return quality == u"1080P"_s || quality == u"720P"_s; }

// The channel's numbers arrive as JSON numbers; anything else is no number.
std::optional<int64_t> integer(const QJsonObject& arguments, const QString& key) {
  const QJsonValue value = arguments.value(key);
  if (!value.isDouble()) return std::nullopt;
  return static_cast<int64_t>(value.toDouble());
}

std::optional<QString> text(const QJsonObject& arguments, const QString& key) {
  const QJsonValue value = arguments.value(key);
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

}  // namespace

W8Box::W8Box() : _now([] { return QDateTime::currentMSecsSinceEpoch(); }) { reset(); }

bool W8Box::isIntelHex(const QByteArray& hex) {
  bool ended = false;
  int records = 0;
  for (QByteArray line : hex.split('\n')) {
    line = line.trimmed();
    if (line.isEmpty()) continue;
    // Nothing may follow the end record.
    if (ended || line.size() < 11 || line.front() != ':' || (line.size() - 1) % 2 != 0) return false;
    const QByteArray bytes = QByteArray::fromHex(line.mid(1));
    if (bytes.toHex().toUpper() != line.mid(1).toUpper()) return false;  // not hex digits
    const int count = static_cast<unsigned char>(bytes.at(0));
    if (bytes.size() != count + 5) return false;
    unsigned sum = 0;
    for (char byte : bytes) sum += static_cast<unsigned char>(byte);
    if ((sum & 0xFF) != 0) return false;
    const int type = static_cast<unsigned char>(bytes.at(3));
    if (type > 5) return false;
    if (type == 1) {
      if (count != 0) return false;
      ended = true;
    }
    ++records;
  }
  return ended && records > 0;
}

bool W8Box::plugged() const {
  finishRestart();
  return _plugged && _restartUntil < 0;
}

void W8Box::finishRestart() const {
  if (_restartUntil < 0 || _now() < _restartUntil) return;
  _restartUntil = -1;
  _firmware = _pendingFirmware;
  _upgradeLast = {-2, -2};
}

void W8Box::reset() {
  _plugged = false;
  _hdmi = true;
  _devices = QStringList{u"Integrated Camera"_s, QString::fromUtf16(kBoxDeviceName)};
  _busyTries = 0;
  _openFailing = false;
  _nextInfo.clear();
  _nameResult = 0;
  _source = u"display"_s;
  _releaseDelayMs = 0;
  _name = u"W0.8"_s;
  _sn = u"W08A2412000731"_s;
  _firmware = u"1.0.3"_s;
  _quality.clear();
  _open = false;
  _led = 0;
  _sound = false;
  _kmProxy = false;
  _upgradeSteps.clear();
  _scriptedSteps.clear();
  _upgradeLast = {-2, -2};
  _upgradeVersion = u"1.1.0"_s;
  _pendingFirmware.clear();
  _restartUntil = -1;
}

int W8Box::frameWidth() const {
  if (!_open) return 0;
  return _quality == u"720P"_s ? 1280 : 1920;
}

int W8Box::frameHeight() const {
  if (!_open) return 0;
  return _quality == u"720P"_s ? 720 : 1080;
}

QJsonArray W8Box::devInfo() {
  if (!_nextInfo.isEmpty()) return _nextInfo.takeFirst();
  return QJsonArray{_name, _sn, _hdmi ? u"1"_s : u"0"_s, _firmware, _open ? u"1"_s : u"0"_s};
}

W8Reply W8Box::call(const QString& method, const QJsonObject& arguments) {
  // The record store is the plug-in's own: it works with or without the box.
  if (method == u"writeW8DataToDB"_s) {
    const auto path = text(arguments, u"path"_s);
    const auto record = text(arguments, u"utf8_base64"_s);
    const auto sn = text(arguments, u"sn"_s);
    if (!path || !record || !sn) return ok(0);
    return ok(static_cast<qint64>(_store.write(*path, *record, *sn)));
  }
  if (method == u"readAllW8UnUploadDataFromDB"_s) {
    const auto path = text(arguments, u"path"_s);
    return ok(path ? _store.readAllUnsent(*path) : QString());
  }
  if (method == u"updateDbW8UnUploadData"_s) {
    const auto index = integer(arguments, u"index"_s);
    return ok(index ? _store.markSent(*index) : false);
  }
  if (method == u"isVidPidExist"_s) return ok(plugged());
  if (method == u"getDeviceList"_s) {
    QStringList listed = _devices;
    if (!plugged()) listed.removeAll(QString::fromUtf16(kBoxDeviceName));
    return ok(QJsonArray::fromStringList(listed));
  }
  if (method == u"release"_s) {
    _open = false;
    _quality.clear();
    return ok();
  }
  if (!plugged()) return fail(QString::fromUtf16(kNoBox));

  if (method == u"open"_s) {
    const auto quality = text(arguments, u"quality"_s);
    if (!quality || !isQuality(*quality)) return fail(u"open: quality is \"1080P\" or \"720P\""_s);
    if (_openFailing || !_devices.contains(QString::fromUtf16(kBoxDeviceName))) return ok(false);
    _open = true;
    _quality = *quality;
    return ok(true);
  }
  if (method == u"setVideoQuality"_s) {
    const auto quality = text(arguments, u"quality"_s);
    if (!quality || !isQuality(*quality)) return fail(u"setVideoQuality: quality is \"1080P\" or \"720P\""_s);
    if (_busyTries > 0) {
      --_busyTries;
      return ok(false);
    }
    if (!_open) return ok(false);
    _quality = *quality;
    return ok(true);
  }
  if (method == u"getSize"_s) return ok(QJsonObject{{u"width"_s, frameWidth()}, {u"height"_s, frameHeight()}});
  if (method == u"createTexture"_s) return ok(static_cast<qint64>(_nextTexture++));
  if (method == u"bindTexture"_s) {
    if (!integer(arguments, u"textureId"_s)) return fail(u"bindTexture: textureId is a number"_s);
    return ok();
  }
  if (method == u"normalColor"_s || method == u"bestColor"_s) return ok();
  if (method == u"initKmProxy"_s) {
    _kmProxy = true;
    return ok(true);
  }
  if (method == u"mouseMove"_s || method == u"mouseEventButtons"_s || method == u"mouseWheel"_s ||
      method == u"keyDown"_s || method == u"keyUp"_s) {
    if (!_kmProxy) return fail(method + u": keyboard and mouse path not initialised"_s);
    return ok();
  }
  if (method == u"setLedStatus"_s) {
    const auto status = integer(arguments, u"ledStatus"_s);
    if (!status || (*status != 0 && *status != 1)) return fail(u"setLedStatus: ledStatus is 0 or 1"_s);
    _led = int(*status);
    return ok();
  }
  if (method == u"playRemoteSound"_s) {
    if (!arguments.value(u"play"_s).isBool()) return fail(u"playRemoteSound: play is a flag"_s);
    _sound = arguments.value(u"play"_s).toBool();
    return ok();
  }
  if (method == u"getW8DevInfo"_s) return ok(devInfo());
  if (method == u"setW8DevInfo"_s) {
    const auto name = text(arguments, u"name"_s);
    if (!name) return ok(-1);
    if (_nameResult == 0) _name = *name;
    return ok(_nameResult);
  }
  if (method == u"reqUpgradeFirmware"_s) {
    const auto path = text(arguments, u"path"_s);
    QFile file(path.value_or(QString()));
    // A firmware file is at most a few MiB; a larger one is no firmware of this box.
    if (!path || !QFileInfo(file).isFile() || QFileInfo(file).size() > (16 << 20) || !file.open(QIODevice::ReadOnly) ||
        !isIntelHex(file.readAll())) {
      return ok(0);
    }
    _upgradeSteps = _scriptedSteps;
    if (_upgradeSteps.isEmpty()) {
      for (int done = 0; done < 5; ++done) _upgradeSteps.append({done, 5});
    }
    return ok(1);
  }
  if (method == u"getUpgradeProgress"_s) {
    if (!_upgradeSteps.isEmpty()) _upgradeLast = _upgradeSteps.takeFirst();
    const auto [done, total] = _upgradeLast;
    // The last step of a complete upgrade: the box restarts with the new firmware.
    if (_upgradeSteps.isEmpty() && total > 1 && done == total - 1 && _restartUntil < 0) {
      _restartUntil = _now() + kRestartMs;
      _pendingFirmware = _upgradeVersion;
      _open = false;
      _quality.clear();
      _kmProxy = false;
    }
    return ok(QJsonArray{done, total});
  }
  return fail(u"unknown operation "_s + method);
}

W8Reply W8Box::control(const QString& command, const QJsonObject& arguments) {
  if (command == u"plug"_s) {
    _plugged = true;
    return ok(true);
  }
  if (command == u"unplug"_s) {
    _plugged = false;
    _open = false;
    _quality.clear();
    _kmProxy = false;
    return ok(true);
  }
  if (command == u"hdmi"_s) {
    if (!arguments.value(u"on"_s).isBool()) return fail(u"hdmi: on is a flag"_s);
    _hdmi = arguments.value(u"on"_s).toBool();
    return ok(true);
  }
  if (command == u"devices"_s) {
    if (!arguments.value(u"names"_s).isArray()) return fail(u"devices: names is a list"_s);
    _devices.clear();
    for (const QJsonValue& name : arguments.value(u"names"_s).toArray()) _devices << name.toString();
    return ok(true);
  }
  if (command == u"busy"_s) {
    const auto tries = integer(arguments, u"tries"_s);
    if (!tries || *tries < 0) return fail(u"busy: tries is a count"_s);
    _busyTries = int(*tries);
    return ok(true);
  }
  if (command == u"open_failing"_s) {
    if (!arguments.value(u"on"_s).isBool()) return fail(u"open_failing: on is a flag"_s);
    _openFailing = arguments.value(u"on"_s).toBool();
    return ok(true);
  }
  if (command == u"next_info"_s) {
    if (!arguments.value(u"answers"_s).isArray()) return fail(u"next_info: answers is a list of lists"_s);
    for (const QJsonValue& answer : arguments.value(u"answers"_s).toArray()) {
      if (!answer.isArray()) return fail(u"next_info: answers is a list of lists"_s);
      _nextInfo << answer.toArray();
    }
    return ok(true);
  }
  if (command == u"name_result"_s) {
    const auto value = integer(arguments, u"value"_s);
    if (!value) return fail(u"name_result: value is a number"_s);
    _nameResult = int(*value);
    return ok(true);
  }
  if (command == u"source"_s) {
    const auto kind = text(arguments, u"kind"_s);
    if (!kind || (*kind != u"display"_s && *kind != u"pattern"_s)) return fail(u"source: kind is display or pattern"_s);
    _source = *kind;
    return ok(true);
  }
  if (command == u"release_delay"_s) {
    const auto ms = integer(arguments, u"ms"_s);
    if (!ms || *ms < 0 || *ms > 60000) return fail(u"release_delay: ms is 0 to 60000"_s);
    _releaseDelayMs = int(*ms);
    return ok(true);
  }
  if (command == u"upgrade_progress"_s) {
    if (!arguments.value(u"steps"_s).isArray()) return fail(u"upgrade_progress: steps is a list of [done, total]"_s);
    QList<std::pair<int, int>> steps;
    for (const QJsonValue& step : arguments.value(u"steps"_s).toArray()) {
      const QJsonArray pair = step.toArray();
      if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble()) {
        return fail(u"upgrade_progress: steps is a list of [done, total]"_s);
      }
      steps.append({pair.at(0).toInt(), pair.at(1).toInt()});
    }
    _scriptedSteps = steps;
    return ok(true);
  }
  if (command == u"upgrade_version"_s) {
    const auto version = text(arguments, u"version"_s);
    if (!version || version->isEmpty()) return fail(u"upgrade_version: version is a text"_s);
    _upgradeVersion = *version;
    return ok(true);
  }
  if (command == u"reset"_s) {
    reset();
    return ok(true);
  }
  if (command == u"state"_s) {
    return ok(QJsonObject{{u"plugged"_s, plugged()},   {u"hdmi"_s, _hdmi},         {u"open"_s, _open},
                          {u"quality"_s, _quality},   {u"led"_s, _led},           {u"sound"_s, _sound},
                          {u"name"_s, _name},         {u"source"_s, _source},     {u"kmProxy"_s, _kmProxy},
                          {u"firmware"_s, _firmware}});
  }
  return fail(u"unknown command "_s + command);
}

}  // namespace vn::w8_box
