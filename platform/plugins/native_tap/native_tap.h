#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

// The one opening a native side of this platform leaves for its test parts: they are told of every
// call it receives and every message it raises, may answer a call in its place, and learn when the
// side is installed and removed. The product sets no tap, so the sides write no call log, serve no
// control socket and answer nothing scripted; the demo stack and the tests attach their parts
// (the call logs, the control sockets) through setNativeTap.
namespace vn::plugins {

struct NativeAnswer {
  enum class Kind { value, none, failure };
  Kind kind = Kind::none;
  QVariant value;
  QString code;
  QString message;

  static NativeAnswer of(QVariant value) { return {Kind::value, std::move(value), {}, {}}; }
  static NativeAnswer nothing() { return {}; }
  static NativeAnswer failure(QString code, QString message = {}) {
    return {Kind::failure, {}, std::move(code), std::move(message)};
  }
};

struct NativeTap {
  // One line per call received ({"channel", "method", "arguments"}) or raise ({"event": "raise",
  // ...}); may run on any thread.
  std::function<void(const QJsonObject& line)> record;
  // An answer in place of the side's own; none: the side answers.
  std::function<std::optional<NativeAnswer>(const QString& channel, const QString& method)> answer;
  std::function<void()> installed;
  std::function<void()> uninstalled;
};

// `side` is the channel family ("shell_helper", "runner", "input_method", "device_information",
// "floating_ball"); an empty tap detaches.
void setNativeTap(const QString& side, NativeTap tap);
bool hasNativeTap(const QString& side);

// What the sides call.
void tapRecord(const QString& side, const QJsonObject& line);
std::optional<NativeAnswer> tapAnswer(const QString& side, const QString& channel, const QString& method);
void tapInstalled(const QString& side);
void tapUninstalled(const QString& side);

}  // namespace vn::plugins
