#include "log_helper.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <exception>

#include "exception_text.h"
#include "shell_helper.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<bool> LogHelper::openLogPath() {
  QString folder;
  try {
    folder = VNRcConfig::share()->logPath();
  } catch (...) {
    VnLogger::warning(u"[log_helper] [openLogPath] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  if (folder.trimmed().isEmpty()) co_return false;
  QString url = QUrl::fromLocalFile(folder).toString();
  QCoro::Task<bool> opening = ShellHelper::openUrl(url);
  const bool opened = co_await std::move(opening);
  co_return opened;
}
