/*
 * Decides whether a plugin or a system type is supported here, and if not, offers to switch to the
 * classic client. A failed check builds a TipsDialog and hands it to the installed presenter, or
 * to the built-in dialog when none is set. The checks return false at once, without waiting for
 * the user's answer. Confirming starts the switch as a detached task.
 */
#include "sys_future_support.h"

#include <QtCore/QPointer>

#include <exception>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "home_tasks.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "switch_version.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A function-local static, created on first use and shared by the whole process. It starts empty,
// which selects the built-in dialog.
std::function<void(const SysFutureSupport::TipsDialog&)>& presenterSlot() {
  static std::function<void(const SysFutureSupport::TipsDialog&)> presenter;
  return presenter;
}

// Runs detached, so standard exceptions from either step are logged here rather than passed on.
QCoro::Task<> switchToClassic() {
  try {
    // A hand-over that did not land must not switch: the classic client would start signed out.
    if (co_await SwitchVersion::instance().startSwitchVersion()) co_await SwitchVersion::instance().windowsSwitchVersion();
  } catch (const std::exception& e) {
    VnLogger::error(u"[sys_future_support] [switchVersion] "_s + QString::fromUtf8(e.what()));
  }
}

void showKitDialog(const SysFutureSupport::TipsDialog& tips) {
  // Without an application context no dialog appears, yet the check that asked for it still
  // returns false.
  QWidget* context = Global::appContextOrNull();
  if (context == nullptr) return;
  RouterDialog::DialogOptions dialog;
  dialog.isRouterMode = false;
  // The tips are captured by value, because the builder can run after the caller's object is gone.
  auto builder = [tips](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    QPointer<QWidget> self(page);
    const auto pop = [self] {
      if (!self.isNull()) PexaRouter::pop(self);
    };
    PexaAlertDialog::Options options;
    options.title = tips.title;
    options.content = tips.content;
    options.showCloseButton = tips.showCloseButton;
    options.cancelText = tips.cancelText;
    options.sureText = tips.sureText;
    options.cancelCallback = pop;
    // The dialog is popped before the action starts, so the switch doesn't begin with the prompt
    // still waiting to be closed. An empty action just closes it.
    options.sureCallback = [pop, sure = tips.onSure] {
      pop();
      if (sure) sure();
    };
    auto* card = new PexaAlertDialog(std::move(options), page);
    // The page has no layout to size it, so the card is measured first and its size is given to
    // the page.
    card->adjustSize();
    page->resize(card->size());
    return page;
  };
  // The task is dropped on purpose: a QCoro task starts when called and carries on without its
  // handle. Builder and context travel as parameters, so they stay in the coroutine's frame.
  [](auto build, QPointer<QWidget> where, RouterDialog::DialogOptions options) -> QCoro::Task<> {
    try {
      co_await RouterDialog::showDialog(std::move(build), where.data(), options);
    } catch (const std::exception& e) {
      VnLogger::error(u"[sys_future_support] [showTipsDialog] "_s + QString::fromUtf8(e.what()));
    }
  }(std::move(builder), QPointer<QWidget>(context), dialog);
}

}  // namespace

// Works as an allow list: a plugin type added to the enum is refused until it is listed here.
bool SysFutureSupport::isSupportPlugin(PluginType type) {
  switch (type) {
    case PluginType::desktop:
    case PluginType::desktopWatch:
    case PluginType::file:
    case PluginType::restart:
    case PluginType::shutdown:
    case PluginType::camera:
    case PluginType::cmd:
    case PluginType::ssh:
    case PluginType::rdp:
    case PluginType::portforward: return true;
    default: return false;
  }
}

// Supplies the name for the refusal prompt. Types without a case, such as restart or rdp, give an
// empty string; those two are supported, so checkPlugin() never asks for their names.
QString SysFutureSupport::getPluginNameByPluginType(PluginType type) {
  const AppLocalizations& texts = l10n();
  switch (type) {
    case PluginType::desktop: return texts.remoteDesktop();
    case PluginType::desktopWatch: return texts.desktopWatch();
    case PluginType::camera: return texts.camera();
    case PluginType::file: return texts.remoteFile();
    case PluginType::cmd: return u"CMD"_s;
    case PluginType::ssh: return u"SSH"_s;
    case PluginType::extendScreen: return texts.extendedScreen();
    case PluginType::portforward: return texts.portMapping();
    default: return QString();
  }
}

// For example, extendScreen is not on the allow list, so the prompt opens with its localized name
// in the title and the result is false.
bool SysFutureSupport::checkPlugin(PluginType type) {
  if (isSupportPlugin(type)) return true;
  _showTipsDialog(l10n().notSupportFuture(getPluginNameByPluginType(type)));
  return false;
}

// Every system type there is can be controlled; the check stays for the callers' sake.
bool SysFutureSupport::checkPlatforms(SystemType type) {
  // There is no default case, so compilers that check enum switches can point out a new system
  // type. Until it is added, such a value falls through to the prompt.
  switch (type) {
    case SystemType::windows:
    case SystemType::linux:
    case SystemType::macos:
    case SystemType::ios:
    case SystemType::android:
    case SystemType::harmony:
    case SystemType::kvm:
    case SystemType::pexaw7: return true;
  }
  _showTipsDialog(l10n().notSupportControlPlatform(getSystemNameBySystemType(type)));
  return false;
}

// Types may share a name: ios and android both read as the mobile client, kvm and pexaw7 as one
// device client.
QString SysFutureSupport::getSystemNameBySystemType(SystemType type) {
  const AppLocalizations& texts = l10n();
  switch (type) {
    case SystemType::windows: return u"Windows"_s;
    case SystemType::linux: return u"Linux"_s;
    case SystemType::macos: return u"macOs"_s;
    case SystemType::ios:
    case SystemType::android: return texts.mobileClient();
    case SystemType::harmony: return texts.ohosClient();
    case SystemType::kvm:
    case SystemType::pexaw7: return texts.drixClient();
  }
  return QString();
}

// Replaces the presenter for all later prompts; passing an empty function brings the built-in
// dialog back.
void SysFutureSupport::setTipsPresenter(std::function<void(const TipsDialog&)> presenter) {
  presenterSlot() = std::move(presenter);
}

void SysFutureSupport::_showTipsDialog(const QString& title) {
  const AppLocalizations& texts = l10n();
  TipsDialog tips;
  tips.title = title;
  tips.content = texts.switchOldVersion();
  tips.cancelText = texts.cancel();
  tips.sureText = texts.switchVersionBtnMsg();
  tips.onSure = [] { vn::home::runDetached(switchToClassic(), u"[sys_future_support] [switchVersion] "_s); };
  // The presenter is called through a reference to the shared slot, so it must not replace itself
  // while it is running.
  if (const auto& presenter = presenterSlot()) {
    presenter(tips);
  } else {
    showKitDialog(tips);
  }
}
