#pragma once

#include <functional>

#include "dialog/pexa_alert_dialog.h"

class AppLocalizations;

// The two alerts of the mobile-grant gate, as options of the kit's alert card; the caller shows
// them as locked dialog pages.
namespace MobileGrantAlerts {

// The push channel is down: the device cannot be granted now. Confirming or closing pops.
PexaAlertDialog::Options notConnectedOptions(const AppLocalizations& texts, std::function<void()> pop);
// Asks to grant the device, naming how many mobile devices the account may grant at once.
PexaAlertDialog::Options grantOptions(const AppLocalizations& texts, qint64 totalRemote, std::function<void()> cancel,
                                      std::function<void()> sure);

}  // namespace MobileGrantAlerts
