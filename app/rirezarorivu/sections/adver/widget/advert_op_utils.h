#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>

#include "ad_records.h"

class QWidget;

// What a click on an ad does: the app's own routes take their links; the browser gets only https
// links to the hosts of the installation setting [ads] link_hosts ("host:port" list), never
// another scheme or host, whatever a campaign carries.
class AdvertOpUtils final {
 public:
  // Where a link goes; tests replace them. Defaults: the app's route handler and the system
  // browser.
  struct Services {
    std::function<bool(const QString& url)> canHandleUrl;
    std::function<QCoro::Task<>(QString url, QWidget* context, int targetSelf)> handleRouteJump;
    std::function<QCoro::Task<>(QUrl url)> openBrowser;
  };
  static Services& services();
  static void resetServices();

  AdvertOpUtils() = delete;

  // Opens the ad's target and counts the click (not waited for); nothing without a context.
  static void onPressAdvertisement(QWidget* context, const AdvertisementInfo& ad);
  // The track address with the click parameters; "" without a track address.
  static QString targetUrl(const AdvertisementInfo& ad);
  static QCoro::Task<> handleLocalJump(int targetSelf, QString url, QWidget* context);
  // The text before the first "?" (the whole text when there is none, or it comes first).
  static QString urlNoParams(const QString& url);
  // An https link to a host:port of [ads] link_hosts.
  static bool isAllowedBrowserLink(const QUrl& url);
  // A landing page of the app's own that shows an account's devices or services.
  static bool needsSignIn(const AdvertisementInfo& ad);
  // A click that waits for a sign-in: the ad is kept as the app's ad waiting for sign-in (a later
  // one replaces it) and, with a context, the sign-in page is asked for.
  static void keepForSignIn(QWidget* context, const AdvertisementInfo& ad);
  // After a sign-in: opens the kept ad (what keepForSignIn held); anything else opens nothing.
  static void openKept(QWidget* context, const QVariant& kept);
};
