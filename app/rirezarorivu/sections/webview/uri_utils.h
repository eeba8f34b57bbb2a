#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

// The help and ticket links of the app's pages (fixed short links, installation settings).
class UriUtils final {
 public:
  UriUtils() = delete;

  static QUrl getUsingHelpUrl();
  // The help desk with the app version, the account's name and its help-desk authorisation.
  static QCoro::Task<QString> getDozeHelpDeskUrl(bool isPersonalBuy = false);
  // The ticket form; with `withLog` the last 3 days' logs are uploaded first and the form names
  // the uploaded file ("log_file"), or nothing when the upload fails.
  static QCoro::Task<QString> getPexaCustomerSvcTicketUrl(bool withLog = false);

  // The upload's "track_position" of the ticket.
  static constexpr char16_t kTicketTrackPosition[] = u"customer_ticket";
};

// The captcha page of the client pages.
namespace WebViewUrl {
QString aliyunCaptchaUrl(const QString& theme, const QString& scene = QStringLiteral("remote"));
}
