#include "mobile_grant_alerts.h"

#include "app_localizations.h"

namespace MobileGrantAlerts {

PexaAlertDialog::Options notConnectedOptions(const AppLocalizations& texts, std::function<void()> pop) {
  PexaAlertDialog::Options options;
  options.title = texts.remoteControlMobile();
  options.content = texts.noWsMobGrantTips();
  options.showCancelBtn = false;
  options.sureText = texts.shellOkBtn();
  options.sureCallback = pop;
  options.closeCallback = std::move(pop);
  return options;
}

PexaAlertDialog::Options grantOptions(const AppLocalizations& texts, qint64 totalRemote, std::function<void()> cancel,
                                      std::function<void()> sure) {
  PexaAlertDialog::Options options;
  options.title = texts.remoteControlMobile();
  options.content = texts.addRemoteGrantNowTips(QString::number(totalRemote));
  options.showCloseButton = false;
  options.cancelText = texts.cancel();
  options.cancelCallback = std::move(cancel);
  options.sureText = texts.shellOkBtn();
  options.sureCallback = std::move(sure);
  return options;
}

}  // namespace MobileGrantAlerts
