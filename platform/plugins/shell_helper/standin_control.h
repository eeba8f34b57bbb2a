#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QObject>

#include <functional>
#include <optional>

class QLocalServer;

namespace vn::plugins::shell_helper {

// The stand-in's control socket for vn-shellhelper-ctl: length-prefixed CBOR maps
// {"k": "ctl", "o": operation, ...} answered with {"k": "ctl-reply", "v": value} or {"e": error}.
// Only peers of this user are admitted. A socket left by a process that died is taken over; one
// that a live process serves is left to it.
class StandinControl final : public QObject {
  Q_OBJECT

 public:
  // Answers one request; throws std::runtime_error for a bad one.
  using Serve = std::function<QCborValue(const QCborMap& request)>;

  static QString socketName() { return QStringLiteral("shell-helper-ctl.sock"); }

  StandinControl(const QString& path, Serve serve, QObject* parent = nullptr);
  // The control tools' half: sends `request` to the socket at `path` and waits for its reply; the
  // value, or none with `error` set (unreachable, no answer, or the stand-in's error).
  static std::optional<QCborValue> request(const QString& path, const QCborMap& request, QString* error);
  bool isListening() const;

 private:
  void onConnection();

  Serve _serve;
  QLocalServer* _server = nullptr;

  Q_DISABLE_COPY_MOVE(StandinControl)
};

}  // namespace vn::plugins::shell_helper
