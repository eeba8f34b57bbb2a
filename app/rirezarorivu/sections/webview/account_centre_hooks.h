#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class QWidget;
class WebViewController;

// What the benefits page asks of the account centre: the customer-service ticket and the in-app
// shop page, both installed by the account centre at start-up.
struct AccountCentreHooks {
  // CustomerTicketHelper.open(context, controller).
  std::function<void(QWidget* context, std::shared_ptr<WebViewController> controller)> openCustomerTicket;
  // Pushes the in-app shop page "vornshop_inapp_page" with the address, with or without its header.
  std::function<void(QWidget* context, const QString& url, bool showNativeHeader)> openVornshopInAppPage;

  static AccountCentreHooks& instance();
  static void reset();
};
