#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include "credit_enums.h"

// The reporter of the subsystem's analytics events ("ClientClick" with a page, action, value).
class CreditAuthTracking final {
 public:
  using Sender = std::function<void(const QString& clientPage, const QString& action, const QString& value)>;

  explicit CreditAuthTracking(Sender sender) : _sender(std::move(sender)) {}

  void setBindAction(std::optional<PersonalCreditBindAction> action) { _bindAction = action; }
  std::optional<PersonalCreditBindAction> bindAction() const { return _bindAction; }
  void send(const QString& action, const QString& value);
  // An event of a page of its own, whichever page opened the binding.
  void sendOnPage(const QString& clientPage, const QString& action, const QString& value);
  void toggle(const QString& action, bool on);

 private:
  std::optional<PersonalCreditBindAction> _bindAction;
  Sender _sender;
};
