#include "fastcode_shortcut.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <exception>
#include <stdexcept>

#include "app_account.h"
#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "desktop_shortcuts.h"
#include "exception_text.h"
#include "fast_code_utils.h"
#include "fastcode_record.h"
#include "plugin_manager_helper.h"
#include "plugin_type_utils.h"
#include "session_host.h"
#include "shell_helper.h"
#include "time_source.h"
#include "vn_core_link_base_interface.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<FastcodeShortcutServices>& installedShortcutServices() {
  static std::shared_ptr<FastcodeShortcutServices> services;
  return services;
}

constexpr qint64 kAccountLookDelayMs = 500;
constexpr int kAccountExtraLooks = 5;

}  // namespace

FastcodeShortcutServices& FastcodeShortcutServices::instance() {
  static FastcodeShortcutServices defaults;
  return installedShortcutServices() ? *installedShortcutServices() : defaults;
}

void FastcodeShortcutServices::install(std::shared_ptr<FastcodeShortcutServices> services) {
  installedShortcutServices() = std::move(services);
}

QCoro::Task<bool> FastcodeShortcutServices::createShortcut(QString shortcutPath, QString targetPath, QString workingDir,
                                                           QString arguments, QString iconPath) {
  return ShellHelper::createShortcut(std::move(shortcutPath), std::move(targetPath), std::move(workingDir),
                                     std::move(arguments), std::move(iconPath));
}

QString FastcodeShortcutServices::currentAccountName() { return AppAccount::current().accountName(); }

QCoro::Task<> FastcodeShortcutServices::openPluginConnectPage(QString fastcode, PluginType pluginType,
                                                             QString visitCode) {
  std::optional<QCborMap> map;
  for (const std::shared_ptr<VNHost>& host : VNHostMgr::share().fastcodeHosts()) {
    if (host && host->fastcode() == fastcode) {
      map = host->toJsonMap();
      break;
    }
  }
  if (!map) map = VNHost::fromRecentFastCodeJson(fastcode, QCborMap())->toJsonMap();
  PluginOpenRequest request;
  request.visitCode = visitCode;
  auto opening = PluginManagerHelper::openPluginConnectPage(SessionHost::toClassOfMap(fastcode, map), pluginType,
                                                            std::move(request));
  co_await std::move(opening);
}

QString FastcodeShortcutServices::savedVerifyCode(const QString& account, const QString& fastcode) {
  return FastcodeRecord::getVerifyCode(account, fastcode);
}

void FastcodeShortcutServices::showLoginGuideDialog() {
  FastcodeShortcut::openLoginGuideDialog(Global::appContextOrNull());
}

void FastcodeShortcut::openLoginGuideDialog(QWidget* on) {
  const QPointer<QWidget> context = on;
  if (context.isNull()) {
    VnLogger::warning(u"[fastcode_shortcut] [showLoginGuideDialog] the main window has no page yet"_s);
    return;
  }
  vn::kit::KitRouter::Builder builder = [context](QWidget* parent) -> QWidget* {
    auto dialog = std::make_shared<QPointer<PexaAlertDialog>>();
    const auto choose = [context, dialog](LoginMode mode) {
      VNEventBus::publish(LoginRequestEvent(context, mode, std::nullopt, false));
      if (!dialog->isNull()) vn::kit::popKitRoute(dialog->data());
    };
    PexaAlertDialog::Options options;
    options.context = context;
    options.title = l10n().searchRemoteHelp();
    options.content = l10n().homeLoginForFastcodeControll();
    options.cancelText = l10n().homeFreeRegister();
    options.sureText = l10n().homeAccountLogin();
    options.cancelCallback = [choose] { choose(LoginMode::register_); };
    options.sureCallback = [choose] { choose(LoginMode::login); };
    auto* made = new PexaAlertDialog(std::move(options), parent);
    *dialog = made;
    return made;
  };
  [](vn::kit::KitRouter::Builder build, QPointer<QWidget> on) -> QCoro::Task<> {
    QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(build), on, {.barrierDismissible = false});
    co_await std::move(shown);
  }(std::move(builder), context);
}

QString FastcodeShortcut::shortcutFileName(const QString& name, const QString& fastcode) {
  QString safe = name;
  safe.replace(u'/', u'_').replace(QChar(u'\0'), u'_');
  if (safe.isEmpty() || safe == u"."_s || safe == u".."_s) safe = FastCodeUtils::getShowFastCode(fastcode);
  // A partner ID without digits would still name the folder itself.
  if (safe.isEmpty()) safe = u"_"_s;
  return safe;
}

QCoro::Task<> FastcodeShortcut::createDesktopShortcut(Arguments arguments, QString name) {
  try {
    QString text = arguments.toString();
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString target = vn::platform::shortcutTargetProgram();
    const QString shortcut = vn::platform::desktopShortcutPath(shortcutFileName(name, arguments.fastcode));
    auto creating = FastcodeShortcutServices::instance().createShortcut(shortcut, target, QFileInfo(target).path(),
                                                                        text, target);
    if (!co_await std::move(creating)) throw std::runtime_error("Windows shortcut failed");
  } catch (...) {
    VnLogger::error(u"[fastcode_shortcut] [createDesktopShortcut] failed to create desktop shortcut, error: "_s +
                    vn::tool::exceptionText(std::current_exception()) + u", stack trace: "_s);
  }
}

QString FastcodeShortcut::_decryptArg(const std::optional<QString>& value) {
  if (!value) return {};
  try {
    return ExtensionEncryptOnString::decrypt(*value, true);
  } catch (...) {
    VnLogger::error(
        u"[fastcode_shortcut] [_decryptArg] failed to decrypt command line argument parameters, error: "_s +
        vn::tool::exceptionText(std::current_exception()) + u", stack trace: "_s);
    return {};
  }
}

QCoro::Task<QString> FastcodeShortcut::_waitForCurrentAccount() {
  for (int look = 0; look <= kAccountExtraLooks; ++look) {
    const QString name = FastcodeShortcutServices::instance().currentAccountName();
    if (!name.isEmpty()) co_return name;
    if (look == kAccountExtraLooks) break;
    co_await vn::toolkit::sleepFor(kAccountLookDelayMs);
  }
  VnLogger::warning(
      u"[fastcode_shortcut] [_waitForCurrentAccount] failed to retrieve current account after maximum retry attempts"_s);
  co_return QString();
}

QCoro::Task<> FastcodeShortcut::handleFastcodeControl(std::optional<Arguments::Parsed> arguments) {
  VnLogger::info(u"[fastcode_shortcut] [handleFastcodeControl] processing fastcode control arguments, args: "_s +
                 (arguments ? arguments->raw.join(u' ') : u"null"_s));
  if (!arguments || arguments->mod != u"fastcontrol"_s) co_return;
  try {
    const QString fastcode = _decryptArg(arguments->fastcode);
    const QString control = _decryptArg(arguments->control);
    if (fastcode.isEmpty() || control.isEmpty()) co_return;
    VnLogger::info(u"[fastcode_shortcut] [handleFastcodeControl] parsed fastcode control parameters, fastcode: "_s +
                   fastcode + u", control: "_s + control);
    bool isNumber = false;
    const int index = control.toInt(&isNumber);
    if (!isNumber) throw std::invalid_argument("Invalid control value");
    const PluginType pluginType = PluginTypeUtils::getPluginTypeByCtrlIndex(index);
    VnLogger::info(
        u"[fastcode_shortcut] [handleFastcodeControl] determining plugin type for fastcode connection, fastcode: "_s +
        fastcode + u", pluginType: "_s + toString(pluginType));
    auto waiting = _waitForCurrentAccount();
    const QString account = co_await std::move(waiting);
    if (account.isEmpty()) {
      VnLogger::info(
          u"[fastcode_shortcut] [handleFastcodeControl] no current account found, showing login guide dialog"_s);
      showLoginGuideDialog();
      FastcodeShortcutServices::instance().showMainWindow();
      co_return;
    }
    const QString visitCode = FastcodeShortcutServices::instance().savedVerifyCode(account, fastcode);
    auto opening = FastcodeShortcutServices::instance().openPluginConnectPage(fastcode, pluginType, visitCode);
    co_await std::move(opening);
  } catch (...) {
    VnLogger::error(
        u"[fastcode_shortcut] [handleFastcodeControl] error occurred while handling fastcode shortcut control, error: "_s +
        vn::tool::exceptionText(std::current_exception()) + u", stack trace: "_s);
  }
}

void FastcodeShortcut::showLoginGuideDialog() { FastcodeShortcutServices::instance().showLoginGuideDialog(); }
