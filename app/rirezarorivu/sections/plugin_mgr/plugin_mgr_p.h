#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

#include "console_print.h"
#include "plugin_error.h"
#include "vn_logger.h"

class VNHost;

namespace vn::plugin_mgr {

// Console output of the feature manager, prefixed as every debug line of this layer.
inline void debugLine(const QString& line) { vn::c_adapter::consolePrint(QStringLiteral("VNPluginMgr ") + line); }

inline QString errorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}

// "null" or the error's text, as the debug lines show it.
inline QString errorLine(const std::optional<PluginError>& error) {
  return error ? error->toString() : QStringLiteral("null");
}

// The core's window id of this engine.
qint64 coreWindowId();
// Whether the host's answer lets the plug-in use its command channel (true without an answer).
bool hostUsesP2PCMD(const VNHost& host);

// Runs `task` without waiting for it; a failure is logged with `failureLine` first.
inline void detachTask(QCoro::Task<> task, QString failureLine) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::error(line + errorText(std::current_exception()));
    }
  }(std::move(task), std::move(failureLine));
}

}  // namespace vn::plugin_mgr
