/*
 * Keeps the replaceable functions that the shortcut widgets call, and holds the shared tap, label
 * and size helpers. There are two tables: owners() is the fallback set, and instance() is the one
 * in use, first copied from it. Both install functions fill empty fields from owners() before
 * storing, so callers can invoke a field without testing it.
 */
#include "rd_shortcut_view_services.h"

#include <QtGui/QScreen>

#include <algorithm>

#include "app_localizations.h"
#include "l10n.h"
#include "toast/pexa_toast.h"
#include "remote_desktop_vm.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Only a program without the keyboard panel, which owns the page and the events, ends up here.
RdShortcutViewServices defaults() {
  RdShortcutViewServices services;
  services.openAddShortcut = [](QWidget*, std::shared_ptr<RemoteDesktopVM>) {
    VnLogger::error(u"[rd_shortcut_view_services] [openAddShortcut] no keyboard panel in this program"_s);
  };
  services.trackEvent = [](const QString& action, const QString&) {
    VnLogger::error(u"[rd_shortcut_view_services] [trackEvent] no keyboard panel in this program: "_s + action);
  };
  services.toast = [](QWidget* context, const QString& message) { PexaToast::showToast(context, message); };
  services.chipBackdrop = [](QWidget* chip, QWidget*) { return chip; };
  return services;
}

RdShortcutViewServices& owners() {
  static RdShortcutViewServices services = defaults();
  return services;
}

void fillFrom(RdShortcutViewServices& services, const RdShortcutViewServices& fallback) {
  if (!services.openAddShortcut) services.openAddShortcut = fallback.openAddShortcut;
  if (!services.trackEvent) services.trackEvent = fallback.trackEvent;
  if (!services.toast) services.toast = fallback.toast;
  if (!services.chipBackdrop) services.chipBackdrop = fallback.chipBackdrop;
}

}  // namespace

RdShortcutViewServices& RdShortcutViewServices::instance() {
  static RdShortcutViewServices services = owners();
  return services;
}

// Replaces only the table in use. Fields left empty fall back to the owners' functions, so passing
// a table with no fields set undoes an earlier install.
void RdShortcutViewServices::install(RdShortcutViewServices services) {
  fillFrom(services, owners());
  instance() = std::move(services);
}

void RdShortcutViewServices::installOwners(RdShortcutViewServices given) {
  fillFrom(given, owners());
  // Copied before the move on the next line, which may empty given. Replacing both tables also
  // discards what install had put in place.
  owners() = given;
  instance() = std::move(given);
}

// Sends the press or release without making the caller wait: the returned task is dropped and the
// coroutine runs on by itself.
void rdHandleShortcutTap(QPointer<QWidget> where, std::shared_ptr<RemoteDesktopVM> session,
                         RdKeyboardShortcutModel shortcut, bool isDown) {
  if (!session) return;
  // Everything is passed as a parameter because a coroutine keeps its parameters across co_await,
  // whereas captures would die with this temporary lambda. The QPointer turns null if the widget
  // is deleted during the wait.
  [](QPointer<QWidget> item, std::shared_ptr<RemoteDesktopVM> vm, RdKeyboardShortcutModel pressed,
     bool down) -> QCoro::Task<> {
    QCoro::Task<SendShortcutResult> sending = vm->sendShortcutKey(down, pressed);
    const SendShortcutResult result = co_await std::move(sending);
    // Counted on the press only, so one tap gives one event, whether or not the sending succeeded.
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
  // The shorter side is used, so turning the screen doesn't change the sizes. Without a screen the
  // reference width stands in, which leaves sizes unscaled.
  return std::min(size.width(), size.height());
}

}  // namespace

double rdShortcutFontSize(const QWidget* context) { return screenWidth(context) < kReferenceScreenWidth ? 10 : 14; }

// Only shrinks: a width of 64 becomes 61.44 on a screen 360 wide and stays 64 from 375 up.
double rdShortcutAdaptedWidth(const QWidget* context, double width) {
  const double screen = screenWidth(context);
  return screen < kReferenceScreenWidth ? width * screen / kReferenceScreenWidth : width;
}
