#include "extension_http_request_on_ssh_vm.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include "remote_ssh_vm.h"
#include "time_source.h"
#include "tool_command_request.h"
#include "ui_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSshRequestLogStem = u"extension_http_request_on_ssh_vm"_s;

}  // namespace

QCoro::Task<> ExtensionHttpRequestOnSshVM::handleRequest(std::shared_ptr<RemoteSSHVM> vm, VNUIEvent event,
                                                        std::shared_ptr<UIEventCompleter> completer) {
  QCoro::Task<> handled = handleRequest(std::move(vm), event.type, QCborValue(event.payload), std::move(completer));
  co_await std::move(handled);
}

QCoro::Task<> ExtensionHttpRequestOnSshVM::handleRequest(std::shared_ptr<RemoteSSHVM> vm, VNUIEventType type,
                                                        QCborValue payload,
                                                        std::shared_ptr<UIEventCompleter> completer) {
  vn::toolcmd::CommandRequest request;
  try {
    request = vn::toolcmd::readCommandRequest(payload);
  } catch (const std::exception& error) {
    vn::toolcmd::failRequest(completer, kSshRequestLogStem, QString::fromUtf8(error.what()));
    co_return;
  }
  if (type != VNUIEventType::remote_ssh_command) co_return;
  QCoro::Task<> answered = vn::toolcmd::answerWithin(
      [vm, request]() { return _shellCommand(vm, request.args, request.command); }, vn::toolcmd::kCommandTimeoutMs,
      u"remote_ssh_command timeout"_s, completer, kSshRequestLogStem);
  co_await std::move(answered);
}

QCoro::Task<QString> ExtensionHttpRequestOnSshVM::_shellCommand(std::shared_ptr<RemoteSSHVM> vm,
                                                               std::optional<QString> args, QString command) {
  const int startLine = vm->dataLine();
  QString line = command;
  if (args && !args->isEmpty()) line += u' ' + *args;
  vm->sendString(line);
  vm->sendReturn();
  QCoro::Task<> waiting = _waitCmdFinished(vm, startLine);
  co_await std::move(waiting);
  QStringList lines = vm->linesAfter(startLine);
  if (!lines.isEmpty() && _isPromptLine(lines.last())) lines.removeLast();
  co_return lines.join(u'\n');
}

QCoro::Task<> ExtensionHttpRequestOnSshVM::_waitCmdFinished(std::shared_ptr<RemoteSSHVM> vm, int startLine) {
  const qint64 start = vn::toolkit::monotonicMs();
  for (;;) {
    if (vm->dataLine() > startLine) {
      const std::optional<QString> last = vm->line(vm->dataLine());
      if (last && _isPromptLine(*last)) co_return;
    }
    if (vn::toolkit::monotonicMs() - start >= vn::toolcmd::kCommandTimeoutMs) {
      throw vn::toolcmd::CommandTimeout(u"SSH command execution timeout"_s, vn::toolcmd::kCommandTimeoutMs);
    }
    co_await vn::toolkit::sleepFor(kPollMs);
  }
}

QString ExtensionHttpRequestOnSshVM::_stripAnsi(const QString& line) {
  static const QRegularExpression sequence(u"\\x1b\\[[\\x30-\\x3f]*[\\x20-\\x2f]*[\\x40-\\x7e]"_s);
  QString out = line;
  out.remove(sequence);
  return out;
}

bool ExtensionHttpRequestOnSshVM::_isPromptLine(const QString& line) {
  static const QRegularExpression prompt(
      u"^(?:\\[?[a-z0-9._-]+@[a-z0-9._-]+(?:[:\\s][^\\]]+)?\\]?|[a-z0-9._-]+)[#$]$"_s,
      QRegularExpression::CaseInsensitiveOption);
  QString text = _stripAnsi(line);
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  if (text.isEmpty()) return false;
  return prompt.match(text).hasMatch();
}
