#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "track_log.h"

class QWidget;
class UpgradeSetupViewModel;
class WebViewController;

// The account centre panel's links, read from the installation ("[account_centre]"); the
// international edition's where it has one.
struct InfoPanelLinks {
  static QString team();
  static QString coupons(bool international);
  static QString orders();
  static QString redemption();
  static QString hardwareShop(bool international);
  static QString supportPage();
  static QString officialSite(bool international);
  static QString licence(bool international);
  static QString privacy(bool international);
  static QString privacySummary(bool international);
  static QString filingNumber();
  static QString filingRegistry();
  // The benefits pages of the account web site, "https://<[account_web] host>/appclient.html#/my-benefits/".
  static QString benefitsAddress();
};

// What the account centre's pages ask of other owners. The defaults are the real owners; tests
// replace single entries.
struct InfoPanelServices {
  std::function<bool()> isInternational;
  // PexaUrlLauncher.openBrowser; failures are swallowed.
  std::function<void(const QUrl& url)> openBrowser;
  std::function<void(const TrackLog::Event& event)> sendAnalytics;
  // Whether the main navigation shows the benefits destination now.
  std::function<bool()> isBenefitsShown;
  std::function<void(QWidget* context)> showBenefits;
  // Closes the panel through the frame's event (setShowAboutPage {"show": false}).
  std::function<void()> closePanel;
  // The window's drag, started from a press on the panel's strip or a page header.
  std::function<void(QWidget* context)> startDragging;
  // The remote-control configuration's log folder ("base", "logpath"); "" when unset.
  std::function<QString()> logPath;
  // ShellHelper.openUrl.
  std::function<void(const QString& url)> shellOpenUrl;
  // The client features' log-upload address; "" when the logs cannot be uploaded.
  std::function<QString()> logUploadApi;
  // Packs and uploads the last 3 days' logs with the feedback; the download address, none on failure.
  std::function<QCoro::Task<std::optional<QString>>()> uploadFeedbackLogs;
  // Sends the feedback form's fields (FeedbackRequest); false when the request failed.
  std::function<QCoro::Task<bool>(QCborMap fields)> sendFeedback;
  std::function<QString()> accountName;
  std::function<QString()> appVersion;
  // major.minor.build of the system.
  std::function<QCoro::Task<QString>()> osVersion;
  std::function<QCoro::Task<QString>(bool isPersonalBuy)> helpdeskUrl;
  std::function<QCoro::Task<QString>(bool withLog)> ticketUrl;
  // CustomerTicketHelper.open from the contact page (no web page to tell).
  std::function<void(QWidget* context)> openTicket;
  // The update view model, for the new-version mark and cell; none in an engine without one.
  std::function<UpgradeSetupViewModel*()> upgradeViewModel;

  static InfoPanelServices& instance();
  // Back to the real owners.
  static void reset();

  // Shortcuts through the installed entries.
  static bool international();
  // Opens an address that parses with a scheme; others are dropped.
  static void openLink(const QString& address);
  static void track(const QString& clientPage, const QString& action, const QString& value = {});
};
