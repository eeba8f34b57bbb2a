#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "plugin_enums.h"

class RemoteCmdVM;
class UIEventCompleter;
struct VNUIEvent;

// The tool server's console commands on an active console window: types the command line into
// the console, waits until the console shows a fresh prompt after the echoed command with no row
// missing in between, and answers the command's output.
class ExtensionHttpRequestOnCmdVM final {
 public:
  ExtensionHttpRequestOnCmdVM() = delete;

  static constexpr qint64 kPollMs = 50;

  // Acts on remote_shell_command events only; completes `completer` with the output or the error.
  static QCoro::Task<> handleRequest(std::shared_ptr<RemoteCmdVM> vm, VNUIEvent event,
                                     std::shared_ptr<UIEventCompleter> completer);
  static QCoro::Task<> handleRequest(std::shared_ptr<RemoteCmdVM> vm, VNUIEventType type, QCborValue payload,
                                     std::shared_ptr<UIEventCompleter> completer);

  // The command with its comma-separated arguments escaped for the Windows command interpreter.
  static QString buildWindowsCmdString(const QString& command, const std::optional<QString>& args);
  static QCoro::Task<QString> _shellCommand(std::shared_ptr<RemoteCmdVM> vm, std::optional<QString> args,
                                            QString command);
  // Throws vn::toolcmd::CommandTimeout ("remote_shell_command timeout: " + line) after 60 s.
  static QCoro::Task<> _waitCmdFinished(std::shared_ptr<RemoteCmdVM> vm, QString sentLine, int startRow);

  static bool _isEchoLine(const QString& line);
  static bool _isPromptLine(const QString& line);
};
