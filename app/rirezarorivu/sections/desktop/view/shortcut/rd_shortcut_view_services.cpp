#include "rd_shortcut_view_services.h"

#include <QtGui/QScreen>

#include <algorithm>

#include "app_localizations.h"
#include "l10n.h"
#include "pending.h"
#include "toast/pexa_toast.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

RdShortcutViewServices defaults() {
  RdShortcutViewServices services;
  services.openAddShortcut = [](QWidget*, std::shared_ptr<RemoteDesktopVM>) {
    vn::Pending::reached(u"RdShortcutViewServices.openAddShortcut"_s);
  };
  services.trackEvent = [](const QString&, const QString&) {
    vn::Pending::reached(u"RdShortcutViewServices.trackEvent"_s);
  };
  services.toast = [](QWidget* context, const QString& message) { PexaToast::showToast(context, message); };
  return services;
}

}  // namespace

RdShortcutViewServices& RdShortcutViewServices::instance() {
  static RdShortcutViewServices services = defaults();
  return services;
}

void RdShortcutViewServices::install(RdShortcutViewServices services) {
  const RdShortcutViewServices fallback = defaults();
  if (!services.openAddShortcut) services.openAddShortcut = fallback.openAddShortcut;
  if (!services.trackEvent) services.trackEvent = fallback.trackEvent;
  if (!services.toast) services.toast = fallback.toast;
  instance() = std::move(services);
}

void rdHandleShortcutTap(QPointer<QWidget> where, std::shared_ptr<RemoteDesktopVM> session,
                         RdKeyboardShortcutModel shortcut, bool isDown) {
  if (!session) return;
  [](QPointer<QWidget> item, std::shared_ptr<RemoteDesktopVM> vm, RdKeyboardShortcutModel pressed,
     bool down) -> QCoro::Task<> {
    QCoro::Task<SendShortcutResult> sending = vm->sendShortcutKey(down, pressed);
    const SendShortcutResult result = co_await std::move(sending);
    if (down) {
      const QString action = pressed.shortcutType == RdShortcutType::custom ? u"用户自定义快捷键"_s : u"官方预设快捷键"_s;
      RdShortcutViewServices::instance().trackEvent(action, pressed.getDisplayName(l10nZh()));
    }
    if (std::holds_alternative<SendShortcutFailure>(result) && item && item->isVisible()) {
      RdShortcutViewServices::instance().toast(item, getLocalizations(item).shortcutTouchModeMouseTip());
    }
  }(std::move(where), std::move(session), std::move(shortcut), isDown);
}

QString rdShortcutLabel(const QWidget* context, const RemoteDesktopVM& session, const RdKeyboardShortcutModel& shortcut) {
  return shortcut.getDisplayName(getLocalizations(context), session.expressPlatform());
}

namespace {

constexpr double kReferenceScreenWidth = 375;

double screenWidth(const QWidget* context) {
  const QScreen* screen = context != nullptr ? context->screen() : nullptr;
  if (screen == nullptr) return kReferenceScreenWidth;
  const QSize size = screen->size();
  return std::min(size.width(), size.height());
}

}  // namespace

double rdShortcutFontSize(const QWidget* context) { return screenWidth(context) < kReferenceScreenWidth ? 10 : 14; }

double rdShortcutAdaptedWidth(const QWidget* context, double width) {
  const double screen = screenWidth(context);
  return screen < kReferenceScreenWidth ? width * screen / kReferenceScreenWidth : width;
}
