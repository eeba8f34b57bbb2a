/*
 * Turns an ad into an opened link and a counted click. The address opened is built from the ad's
 * trackUrl, while landingUrl only decides whether an account is needed. A link goes first to the
 * app's route handler and, if that declines it, to the browser, provided its host is on the
 * installed list. An ad that needs a sign-in is stored globally by keepForSignIn and later passed
 * to openKept, which sends it down the same path as a direct click.
 */
#include "advert_op_utils.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "ad_stores.h"
#include "global.h"
#include "shell_events.h"
#include "install_settings.h"
#include "navigator_utils.h"
#include "web/pexa_url_launcher.h"
#include "window_management.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

AdvertOpUtils::Services defaults() {
  return {.canHandleUrl = [](const QString& url) { return NavigatorUtils::canHandleUrl(url); },
          .handleRouteJump = [](QString url, QWidget* context, int targetSelf) -> QCoro::Task<> {
            return NavigatorUtils::handleRouteJump(std::move(url), context, targetSelf);
          },
          .openBrowser = [](QUrl url) -> QCoro::Task<> { return PexaUrlLauncher::openBrowser(std::move(url)); }};
}

template <typename Running>
void runDetached(Running running) {
  // The task is dropped, not cancelled; the coroutine runs on and nobody awaits its result.
  Q_UNUSED(running);
}

// Stops browser errors here, so the awaiting handleLocalJump ends normally even when nothing
// opened.
QCoro::Task<> openGuarded(QUrl url) {
  try {
    co_await AdvertOpUtils::services().openBrowser(url);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[advertisement] [handleLocalJump] the browser did not open the link: "_s +
                      QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> openTarget(QPointer<QWidget> context, AdvertisementInfo ad) {
  const QString url = AdvertOpUtils::targetUrl(ad);
  if (!url.isEmpty()) {
    // Only the exact target "_self" stays in the app; other values, an empty one included, may go
    // to the browser.
    const int inApp = ad.target == u"_self"_s ? 1 : 0;
    co_await AdvertOpUtils::handleLocalJump(inApp, url, context.data());
  }
}

}  // namespace

// Returns the one shared table by reference, so replacing an entry affects later calls until
// resetServices restores the defaults.
AdvertOpUtils::Services& AdvertOpUtils::services() {
  static Services installed = defaults();
  return installed;
}

void AdvertOpUtils::resetServices() { services() = defaults(); }

void AdvertOpUtils::onPressAdvertisement(QWidget* context, const AdvertisementInfo& ad) {
  if (context == nullptr) return;
  // Opening and counting run independently: the click is counted even if the link is empty or
  // refused.
  runDetached(openTarget(QPointer<QWidget>(context), ad));
  runDetached(AdvertisementCacheUtils::addClickNumber(ad));
}

QString AdvertOpUtils::targetUrl(const AdvertisementInfo& ad) {
  if (ad.trackUrl.isEmpty()) return {};
  const QStringList pairs{u"media_id="_s + QString::number(ad.mediaId.value_or(0)),
                          u"position_id="_s + QString::number(ad.positionId.value_or(0)),
                          u"banner_id="_s + QString::number(ad.bannerId.value_or(0)),
                          u"userid="_s + ad.userId};
  // A trackUrl ending in "/t?x=1" with media 5, banner 7, no position and user "u" ends in
  // "/t?x=1&media_id=5&position_id=0&banner_id=7&userid=u".
  return ad.trackUrl + (ad.trackUrl.contains(u'?') ? u"&"_s : u"?"_s) + pairs.join(u'&');
}

QString AdvertOpUtils::urlNoParams(const QString& url) {
  const qsizetype mark = url.indexOf(u'?');
  return mark <= 0 ? url : url.left(mark);
}

bool AdvertOpUtils::isAllowedBrowserLink(const QUrl& url) {
  if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  // List entries are compared as host:port, with 443 filled in when the link names no port. An
  // entry without a port therefore never matches, a subdomain needs its own entry, and an empty
  // list refuses every link.
  const QString hostPort = url.host() + u':' + QString::number(url.port(443));
  const QStringList allowed = vn::platform::installSetting(u"ads"_s, u"link_hosts"_s).split(u',', Qt::SkipEmptyParts);
  for (const QString& entry : allowed) {
    if (entry.trimmed().compare(hostPort, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QCoro::Task<> AdvertOpUtils::handleLocalJump(int targetSelf, QString url, QWidget* context) {
  const QString base = urlNoParams(url);
  if (services().canHandleUrl(url)) {
    co_await services().handleRouteJump(url, context, targetSelf);
    co_return;
  }
  // The app's own scheme never goes to the browser; such a link ends here if the route handler
  // declined it.
  if (base.isEmpty() || base.startsWith(u"vncc://"_s)) co_return;
  if (targetSelf == 1) {
    // An in-app link the route handler does not take has nowhere to open.
    VnLogger::info(u"[advertisement] [handleLocalJump] no in-app page for the link; nothing opened"_s);
    co_return;
  }
  // Strict parsing makes a malformed link invalid instead of repairing it, and the check below
  // then refuses it.
  const QUrl link(url, QUrl::StrictMode);
  // The log names only scheme and host, which keeps the user id in the query out of it.
  if (!isAllowedBrowserLink(link)) {
    VnLogger::warning(u"[advertisement] [handleLocalJump] refused "_s + link.scheme() + u" "_s + link.host());
    co_return;
  }
  // The whole link: the click parameters are what the track address counts.
  co_await openGuarded(link);
}

bool AdvertOpUtils::needsSignIn(const AdvertisementInfo& ad) {
  const QString base = urlNoParams(ad.landingUrl);
  return base == u"vncc://device"_s || base == u"vncc://service"_s;
}

void AdvertOpUtils::keepForSignIn(QWidget* context, const AdvertisementInfo& ad) {
  // Stored before the login request is published, so that a handler of the event already finds the
  // ad. Without a context the ad is kept but no sign-in is requested.
  Global::needHandleAdvInfoBeforeLogin().setValue(QVariant::fromValue(ad));
  VnLogger::info(u"[advertisement] [keepForSignIn] the ad waits for a sign-in - id: "_s +
                 QString::number(ad.advertisementId));
  if (context != nullptr) VNEventBus::publish(LoginRequestEvent(context, LoginMode::login, std::nullopt, false));
}

void AdvertOpUtils::openKept(QWidget* context, const QVariant& kept) {
  // An empty variant does not convert, so nothing opens when no ad was kept.
  if (!kept.canConvert<AdvertisementInfo>()) return;
  // Before the home page has its navigator, the main window is where the ad opens.
  if (context == nullptr) context = vn::toolkit::WindowManagement::instance().window();
  onPressAdvertisement(context, kept.value<AdvertisementInfo>());
}
