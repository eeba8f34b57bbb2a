#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "plugin_enums.h"

class RemoteSSHVM;
class UIEventCompleter;
struct VNUIEvent;

// The tool server's SSH commands on a logged-in SSH window: types the command into the session,
// waits until a fresh shell prompt shows and answers the lines in between, escape sequences kept.
class ExtensionHttpRequestOnSshVM final {
 public:
  ExtensionHttpRequestOnSshVM() = delete;

  static constexpr qint64 kPollMs = 100;

  // Acts on remote_ssh_command events only; completes `completer` with the output or the error.
  static QCoro::Task<> handleRequest(std::shared_ptr<RemoteSSHVM> vm, VNUIEvent event,
                                     std::shared_ptr<UIEventCompleter> completer);
  static QCoro::Task<> handleRequest(std::shared_ptr<RemoteSSHVM> vm, VNUIEventType type, QCborValue payload,
                                     std::shared_ptr<UIEventCompleter> completer);

  static QCoro::Task<QString> _shellCommand(std::shared_ptr<RemoteSSHVM> vm, std::optional<QString> args,
                                            QString command);
  // Throws vn::toolcmd::CommandTimeout ("SSH command execution timeout") after 60 s.
  static QCoro::Task<> _waitCmdFinished(std::shared_ptr<RemoteSSHVM> vm, int startLine);

  static QString _stripAnsi(const QString& line);
  static bool _isPromptLine(const QString& line);
};
