#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>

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
  // {ms}, "reset", "state". An unknown command or a bad argument is an error.
  W8Reply control(const QString& command, const QJsonObject& arguments);

  bool plugged() const { return _plugged; }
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
  QString _firmware;
  QString _quality;  // "1080P", "720P", or empty while closed
  bool _open = false;
  int _led = 0;
  bool _sound = false;
  bool _kmProxy = false;
  int64_t _nextTexture = 1;
  int _upgradeDone = -2;
  int _upgradeTotal = -2;

  W8RecordStore _store;
};

}  // namespace vn::w8_box
