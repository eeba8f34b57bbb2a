#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;
class WebViewController;

// Opens a support ticket in the browser, offering to upload the logs first. Started from the
// contact page and from the benefits pages; a page that started it is told the outcome
// ("showCustomerTicketResult"), and only the benefits pages of the account web site may start it.
class CustomerTicketHelper final {
 public:
  CustomerTicketHelper() = delete;

  static QCoro::Task<> open(QWidget* context, std::shared_ptr<WebViewController> controller = nullptr);

  // The benefits pages: https, the account web site's host and port, "/appclient.html" and a
  // fragment "/my-benefits" or below it.
  static bool isOfficialBenefitsUrl(const QString& address);
  // "/" first, nothing from the first "?", no trailing "/" (but "/" itself).
  static QString normalizeFragmentPath(const QString& fragment);
  // The page's address; none when it cannot be read.
  static QCoro::Task<std::optional<QString>> readCurrentHref(std::shared_ptr<WebViewController> controller);

  // Whether a log upload for a ticket runs now (a second is refused).
  static bool isSubmitting();
  // Tests: forget a submission left running.
  static void resetForTests();

  // The choice dialog's "submit logs and ticket": uploads the logs once (a second tap while it runs
  // does nothing), then opens the ticket page naming the uploaded file.
  static QCoro::Task<> submitLogsAndTicket(QWidget* context);

 private:
  static QCoro::Task<> openTicketPage(bool withLog);
};
