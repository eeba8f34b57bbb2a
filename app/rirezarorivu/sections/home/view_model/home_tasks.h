#pragma once

#include <QtCore/QString>

#include <exception>

#include <qcoro/qcorotask.h>

#include "vn_logger.h"

namespace vn::home {

// Runs `task` without waiting for it; a failure is logged after `failureLine`.
template <typename T>
void runDetached(QCoro::Task<T> task, QString failureLine) {
  [](QCoro::Task<T> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& e) {
      VnLogger::error(line + QString::fromUtf8(e.what()));
    }
  }(std::move(task), std::move(failureLine));
}

}  // namespace vn::home
