#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "w8_record_store.h"

namespace vn::w8_box {

// What the box answers one operation: a value, or the failure text of the call.
struct W8Reply {
  QJsonValue result;
  std::optional<QString> error;
};

// The simulated capture box: the answers of the 23 channel operations from a state that the
// control commands set (plugged, HDMI signal, device list, a busy camera, scripted device
// information, ...). Single-threaded; the server owns one.
class W8Box final {
 public:
  static constexpr const char16_t* kBoxDeviceName = u"Pexa W0.8";
  static constexpr const char16_t* kNoBox = u"no W0.8 box on this machine";

  W8Box();

  W8Reply call(const QString& method, const QJsonObject& arguments);
  // "plug", "unplug", "hdmi" {on}, "devices" {names}, "busy" {tries}, "open_failing" {on},
  // "next_info" {answers: [[texts]...]}, "name_result" {value}, "source" {kind}, "release_delay"
  // {ms}, "upgrade_progress" {steps: [[done, total]...]}, "upgrade_version" {version}, "reset",
  // "state". An unknown command or a bad argument is an error.
  W8Reply control(const QString& command, const QJsonObject& arguments);

  // Whether the box is on the USB bus: plugged in and not restarting after a firmware upgrade.
  bool plugged() const;
  // The clock of the restart after an upgrade, in milliseconds; tests drive it.
  void setClock(std::function<qint64()> now) { _now = std::move(now); }
  static constexpr int kRestartMs = 3000;
  // Whether `hex` is a well-formed Intel HEX file: every record of the right length and
  // checksum, and an end record last.
  static bool isIntelHex(const QByteArray& hex);
  // Milliseconds the server holds the answer of "release" (a slow capture close).
  int releaseDelayMs() const { return _releaseDelayMs; }
  // The opened frame size, 0 × 0 while closed.
  int frameWidth() const;
  int frameHeight() const;
  // "display" (the remote display) or "pattern" (a moving numbered pattern).
  const QString& pictureSource() const { return _source; }

 private:
  void reset();
  QJsonArray devInfo();
  void finishRestart() const;

  bool _plugged = false;
  bool _hdmi = true;
  QStringList _devices;
  int _busyTries = 0;
  bool _openFailing = false;
  QList<QJsonArray> _nextInfo;
  int _nameResult = 0;
  QString _source;
  int _releaseDelayMs = 0;

  QString _name;
  QString _sn;
  mutable QString _firmware;
  QString _quality;  // "1080P", "720P", or empty while closed
  bool _open = false;
  int _led = 0;
  bool _sound = false;
  bool _kmProxy = false;
  int64_t _nextTexture = 1;
  // The firmware upgrade: the progress answers still to come (the last one stays), the version
  // the box comes back with, and the end of the restart once the last step was answered.
  QList<std::pair<int, int>> _upgradeSteps;
  QList<std::pair<int, int>> _scriptedSteps;
  mutable std::pair<int, int> _upgradeLast{-2, -2};
  QString _upgradeVersion;
  mutable QString _pendingFirmware;
  mutable qint64 _restartUntil = -1;
  std::function<qint64()> _now;

  W8RecordStore _store;
};

}  // namespace vn::w8_box
