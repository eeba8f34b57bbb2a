#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class UIEventCompleter;

// What the console and SSH windows share in running a tool-server command: reading the request
// and answering it within its time limit.
namespace vn::toolcmd {

// The commands of both windows wait at most this long, on the time seam.
inline constexpr qint64 kCommandTimeoutMs = 60000;

struct CommandRequest {
  QString command;
  std::optional<QString> args;  // none when absent or null
};

// A command that did not finish within its limit.
class CommandTimeout : public std::runtime_error {
 public:
  CommandTimeout(const QString& message, qint64 durationMs)
      : std::runtime_error(message.toStdString()), _durationMs(durationMs) {}
  qint64 durationMs() const { return _durationMs; }

 private:
  qint64 _durationMs;
};

// The type of a payload as its error message names it ("List", "String", ...).
QString payloadTypeName(const QCborValue& value);
// Reads "command" (a text) and "args" (a text or none) of a map payload. Throws
// std::invalid_argument: "Expected Map payload, got <type>" for a payload that is not a map, or
// naming the field that has the wrong type.
CommandRequest readCommandRequest(const QCborValue& payload);

// Runs `work` and completes `completer` with its text; after `timeoutMs` on the time seam fails
// it with `timeoutText` first. Any failure is logged as "[<stem>] [handleRequest] error: ..." and
// completes the completer with the error.
QCoro::Task<> answerWithin(std::function<QCoro::Task<QString>()> work, qint64 timeoutMs, QString timeoutText,
                           std::shared_ptr<UIEventCompleter> completer, QString logStem);
// Logs and fails `completer` with the current exception's text.
void failRequest(const std::shared_ptr<UIEventCompleter>& completer, const QString& logStem, const QString& error);

}  // namespace vn::toolcmd
