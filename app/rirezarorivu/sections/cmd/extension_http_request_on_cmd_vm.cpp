#include "extension_http_request_on_cmd_vm.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include "command_output_parser.h"
#include "remote_cmd_vm.h"
#include "time_source.h"
#include "tool_command_request.h"
#include "ui_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCmdRequestLogStem = u"extension_http_request_on_cmd_vm"_s;

}  // namespace

QCoro::Task<> ExtensionHttpRequestOnCmdVM::handleRequest(std::shared_ptr<RemoteCmdVM> vm, VNUIEvent event,
                                                        std::shared_ptr<UIEventCompleter> completer) {
  QCoro::Task<> handled = handleRequest(std::move(vm), event.type, QCborValue(event.payload), std::move(completer));
  co_await std::move(handled);
}

QCoro::Task<> ExtensionHttpRequestOnCmdVM::handleRequest(std::shared_ptr<RemoteCmdVM> vm, VNUIEventType type,
                                                        QCborValue payload,
                                                        std::shared_ptr<UIEventCompleter> completer) {
  vn::toolcmd::CommandRequest request;
  try {
    request = vn::toolcmd::readCommandRequest(payload);
  } catch (const std::exception& error) {
    vn::toolcmd::failRequest(completer, kCmdRequestLogStem, QString::fromUtf8(error.what()));
    co_return;
  }
  if (type != VNUIEventType::remote_shell_command) co_return;
  QCoro::Task<> answered = vn::toolcmd::answerWithin(
      [vm, request]() { return _shellCommand(vm, request.args, request.command); }, vn::toolcmd::kCommandTimeoutMs,
      u"remote_shell_command timeout"_s, completer, kCmdRequestLogStem);
  co_await std::move(answered);
}

QString ExtensionHttpRequestOnCmdVM::buildWindowsCmdString(const QString& command, const std::optional<QString>& args) {
  if (!args || args->isEmpty()) return command;
  QStringList pieces;
  for (const QString& raw : args->split(u',')) {
    QString piece = raw.trimmed();
    piece.replace(u"^"_s, u"^^"_s);
    piece.replace(u"&"_s, u"^&"_s);
    piece.replace(u"|"_s, u"^|"_s);
    piece.replace(u"<"_s, u"^<"_s);
    piece.replace(u">"_s, u"^>"_s);
    piece.replace(u"\""_s, u"\\\""_s);
    if (piece.contains(u' ') || piece.contains(u'\t')) piece = u'"' + piece + u'"';
    pieces << piece;
  }
  return command + u' ' + pieces.join(u' ');
}

QCoro::Task<QString> ExtensionHttpRequestOnCmdVM::_shellCommand(std::shared_ptr<RemoteCmdVM> vm,
                                                               std::optional<QString> args, QString command) {
  // The console delivers whole windows, blank rows below the prompt included: the command is
  // typed on the last row that shows anything, so the search for its echo starts there.
  int startRow = vm->dataLine() >= 1 ? vm->dataLine() - 1 : 0;
  const CmdLineMap& before = vm->lines();
  for (auto it = before.cend(); it != before.cbegin();) {
    --it;
    if (!CommandOutputParser::plainText(it.value()).trimmed().isEmpty()) {
      startRow = it.key();
      break;
    }
  }
  const QString line = buildWindowsCmdString(command, args);
  vm->sendString(line);
  vm->sendChar();
  QCoro::Task<> waiting = _waitCmdFinished(vm, line, startRow);
  co_await std::move(waiting);
  const QString text = CommandOutputParser::parse(vm->lines()).text();
  co_return text;
}

QCoro::Task<> ExtensionHttpRequestOnCmdVM::_waitCmdFinished(std::shared_ptr<RemoteCmdVM> vm, QString sentLine,
                                                           int startRow) {
  const qint64 start = vn::toolkit::monotonicMs();
  std::optional<int> echoRow;
  for (;;) {
    const CmdLineMap& lines = vm->lines();
    if (echoRow) {
      const auto it = lines.constFind(*echoRow);
      if (it == lines.cend() || !_isEchoLine(CommandOutputParser::plainText(it.value()))) echoRow.reset();
    }
    if (!echoRow) {
      for (auto it = lines.lowerBound(startRow); it != lines.cend(); ++it) {
        if (_isEchoLine(CommandOutputParser::plainText(it.value()))) {
          echoRow = it.key();
          break;
        }
      }
    }
    if (echoRow) {
      std::optional<int> promptRow;
      for (auto it = lines.cend(); it != lines.cbegin();) {
        --it;
        if (it.key() <= *echoRow) break;
        const QString text = CommandOutputParser::plainText(it.value()).trimmed();
        if (text.isEmpty()) continue;
        if (_isPromptLine(text)) promptRow = it.key();
        break;
      }
      if (promptRow) {
        bool complete = true;
        for (int row = *echoRow; row <= *promptRow && complete; ++row) complete = lines.contains(row);
        if (complete) co_return;
      }
    }
    if (vn::toolkit::monotonicMs() - start >= vn::toolcmd::kCommandTimeoutMs) {
      const QString message = u"remote_shell_command timeout: "_s + sentLine;
      VnLogger::error(u"["_s + kCmdRequestLogStem + u"] [_waitCmdFinished] "_s + message);
      throw vn::toolcmd::CommandTimeout(message, vn::toolcmd::kCommandTimeoutMs);
    }
    co_await vn::toolkit::sleepFor(kPollMs);
  }
}

bool ExtensionHttpRequestOnCmdVM::_isEchoLine(const QString& line) {
  static const QRegularExpression echo(u"^[a-zA-Z]:\\\\.*>"_s);
  return echo.match(line).hasMatch() || line.startsWith(u"PS "_s);
}

bool ExtensionHttpRequestOnCmdVM::_isPromptLine(const QString& line) {
  static const QRegularExpression whole(u"^[a-zA-Z]:\\\\.*>$"_s);
  static const QRegularExpression drive(u"^[a-zA-Z]:\\\\"_s);
  const QString text = line.trimmed();
  return whole.match(text).hasMatch() || (text.endsWith(u'>') && drive.match(text).hasMatch()) ||
         text.startsWith(u"PS "_s);
}
