#pragma once

#include <functional>
#include <memory>

class QWidget;
class VNHost;

// Granting a phone or tablet for remote control from this account, and revoking the grant: the
// shared action behind the second-tap menu's entry, the detail panel's button and the item's
// grant icon. All read the host list view model of their own context.
namespace MixinMobileGrant {

// The host is a mobile device; only then does the menu offer the entry.
bool hasMobileGrant(const std::shared_ptr<VNHost>& host);

// The grant dialog for an ungranted host, the revoke dialog for a granted one. Confirming sends
// the request and waits for it; then `finish` runs (the menu form), then the analytics event, then,
// while the dialog still shows, the dialog closes and the outcome's toast appears. Cancelling runs
// `cancel` (the menu form) and closes the dialog.
void mobileGrant(QWidget* context, std::shared_ptr<VNHost> host, std::function<void()> cancel = {},
                 std::function<void()> finish = {});

}  // namespace MixinMobileGrant
