/*
 * Carries out the confirm step of a session-log notice and the move to the next queued one. All
 * state lives in the host passed in: confirm() first clears the closing notice from it, then pops
 * the dialog, and showNext() takes names off the host's queue until one can be presented.
 */
#include "feature_guide/feature_notification_actions.h"

#include "install_settings.h"
#include "route/root_router.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The browser is not waited for; a launch that fails is said in the log.
QCoro::Task<> openInBrowser(QUrl url) {
  // Nobody awaits this task, so an exception has to be caught here to be noticed at all.
  try {
    co_await PexaUrlLauncher::openBrowser(url);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[feature_notification_service] [_confirm] "_s + QString::fromUtf8(error.what()));
  }
}

}  // namespace

QString notificationTypeName(NotificationType type) {
  switch (type) {
    case NotificationType::both:
      return u"both"_s;
    case NotificationType::ai:
      return u"ai"_s;
    case NotificationType::cloud:
      break;
  }
  // Also the answer for a value outside the enumeration.
  return u"cloud"_s;
}

QString notificationTypeText(NotificationType type) { return u"NotificationType."_s + notificationTypeName(type); }

QUrl FeatureNotificationActions::sessionLogPage() {
  return QUrl(u"https://"_s + vn::platform::installSetting(u"web_console"_s, u"host"_s) + u"/personal/log"_s);
}

void FeatureNotificationActions::confirm(FeatureNotificationHost& service, NotificationType type,
                                         QWidget* dialogContext) {
  openInBrowser(sessionLogPage());
  // The state is cleared before showNext(), because presenting the next notice marks it shown and
  // a later reset would undo that.
  service.setShowing(false);
  service.shownTypes().remove(notificationTypeName(type));
  if (vn::kit::RootRouter* router = vn::kit::RootRouter::of(dialogContext)) router->pop(dialogContext);
  showNext(service, service.appContext());
}

void FeatureNotificationActions::showNext(FeatureNotificationHost& service, QWidget* context) {
  QStringList& pending = service.pendingTypes();
  while (!pending.isEmpty()) {
    // Taken off before presenting, so a name is handled once. With "x", "ai" waiting, "x" is
    // logged and dropped, "ai" is presented, and the loop ends there.
    const QString name = pending.takeFirst();
    for (const NotificationType type : {NotificationType::both, NotificationType::ai, NotificationType::cloud}) {
      if (notificationTypeName(type) == name) {
        service.presentDialog(context, type);
        return;
      }
    }
    VnLogger::warning(u"[feature_notification_service] [_showNext] no notice of type "_s + name);
  }
}
