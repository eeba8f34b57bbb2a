#include "common_helper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QWidget>

#include <exception>
#include <memory>
#include <utility>

#include "exception_text.h"
#include "global.h"
#include "l10n_locale.h"
#include "shell_helper.h"
#include "time_source.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool gExitDialogOpen = false;
bool gLockDialogOpen = false;

std::unique_ptr<vn::toolkit::Timer>& exitConfirmTimer() {
  static std::unique_ptr<vn::toolkit::Timer> timer;
  return timer;
}

QCoro::Task<> runExitDialog(QPointer<QWidget> context, bool initialChoice, std::function<void(bool)> onConfirm) {
  std::optional<bool> choice;
  try {
    QCoro::Task<std::optional<bool>> showing = CommonHelper::hooks().showExitDialog(context.data(), initialChoice);
    choice = co_await std::move(showing);
  } catch (...) {
    VnLogger::error(u"[common_helper] [exitApp] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  gExitDialogOpen = false;
  if (!choice) {
    Global::isExitApp().setValue(false);
    co_return;
  }
  Global::isExitApp().setValue(true);
  const bool checked = *choice;
  exitConfirmTimer() = vn::toolkit::singleShot(CommonHelper::kExitConfirmDelayMs, [onConfirm, checked] {
    if (onConfirm) onConfirm(checked);
  });
}

void lockNow(QWidget* context) {
  CommonHelper::Hooks& hooks = CommonHelper::hooks();
  if (hooks.showUnlockPage) hooks.showUnlockPage(context);
  if (hooks.lockNowSuccess) hooks.lockNowSuccess();
}

QCoro::Task<> runSetLockPassword(QPointer<QWidget> context) {
  bool set = false;
  try {
    QCoro::Task<bool> showing = CommonHelper::hooks().showSetLockPasswordDialog(context.data());
    set = co_await std::move(showing);
  } catch (...) {
    VnLogger::error(u"[common_helper] [lockAppHandler] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  gLockDialogOpen = false;
  if (set) lockNow(context.data());
}

}  // namespace

CommonHelper::Hooks& CommonHelper::hooks() {
  static Hooks value;
  return value;
}

void CommonHelper::exitApp(QWidget* context, bool initialChoice, std::function<void(bool)> onConfirm) {
  if (gExitDialogOpen) return;
  if (!hooks().showExitDialog) {
    VnLogger::warning(u"[common_helper] [exitApp] the exit dialog is not available"_s);
    return;
  }
  gExitDialogOpen = true;
  runExitDialog(QPointer<QWidget>(context), initialChoice, std::move(onConfirm));
}

bool CommonHelper::isExitDialogOpen() { return gExitDialogOpen; }

void CommonHelper::lockAppHandler(QWidget* context) {
  const Hooks& h = hooks();
  if (h.hasLockPassword && h.hasLockPassword()) {
    lockNow(context);
    return;
  }
  if (gLockDialogOpen) return;
  if (!h.showSetLockPasswordDialog) {
    VnLogger::warning(u"[common_helper] [lockAppHandler] the lock password dialog is not available"_s);
    return;
  }
  gLockDialogOpen = true;
  runSetLockPassword(QPointer<QWidget>(context));
}

bool CommonHelper::isSetLockPasswordDialogOpen() { return gLockDialogOpen; }

QCoro::Task<bool> CommonHelper::openHistoryRules(QWidget* context) {
  const QPointer<QWidget> shownIn = context;
  QString folder;
  try {
    folder = VNRcConfig::share()->logPath();
  } catch (...) {
    VnLogger::warning(u"[common_helper] [openHistoryRules] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  if (folder.trimmed().isEmpty()) co_return false;
  const QString path = QDir(folder).filePath(u"history.log"_s);
  if (!QFileInfo::exists(path)) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.close();
  }
  if (!QFileInfo::exists(path)) co_return false;
  // Through the shell helper, as the log folder is: the system's default application for it.
  QCoro::Task<bool> opening = ShellHelper::openUrl(path);
  const bool opened = co_await std::move(opening);
  if (!opened) PexaUrlLauncher::tellFileNotOpened(QDir::toNativeSeparators(path), shownIn.data());
  co_return opened;
}

QCoro::Task<> CommonHelper::openAccountRcRules() {
  if (!hooks().openAccountRcRulesWindow) {
    VnLogger::warning(u"[common_helper] [openAccountRcRules] the rules window is not available"_s);
    co_return;
  }
  QCoro::Task<> opening = hooks().openAccountRcRulesWindow();
  co_await std::move(opening);
}

QString CommonHelper::truncateStringToWidth(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  const auto fits = [&metrics](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= kTruncateWidth; };
  if (fits(text)) return text;
  for (qsizetype n = text.size() - 1; n >= 1; --n) {
    const QString candidate = text.left(n) + u"..."_s;
    if (fits(candidate)) return candidate;
  }
  return fits(u"..."_s) ? u"..."_s : QString();
}

QString CommonHelper::getSystemLanguage() {
  return vn::l10n::Locale::fromQLocale(QLocale::system()).languageCode();
}

bool CommonHelper::isEnglish() { return getSystemLanguage().startsWith(u"en"_s); }
