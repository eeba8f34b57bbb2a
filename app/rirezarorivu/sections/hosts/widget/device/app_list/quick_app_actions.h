#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "vn_host_quick_app.h"

class QWidget;
class VNHost;

// What the quick-app views do with one app of a host.
namespace quick_app_actions {

// Starts the app in seamless mode: the seamless helper is prepared and, when the host may start
// one more app, the remote desktop opens with the app's key as its path. False when refused.
bool openApp(QWidget* context, const std::shared_ptr<VNHost>& host, const VNHostQuickApp& app);

// Flips the app's pin in the host's own list at once (none counts as not pinned) and answers the
// record as it is now.
VNHostQuickApp toggleTop(VNHost& host, const VNHostQuickApp& app);

// The full list's pin toggle: flip, send the pin, reload (forced) and tell every quick-app view,
// whatever the update answered.
QCoro::Task<> toggleTopFromList(std::shared_ptr<VNHost> host, VNHostQuickApp app);
// The menu's pin item: the same with an unconditional reload, then its tracking event.
QCoro::Task<> toggleTopFromMenu(std::shared_ptr<VNHost> host, VNHostQuickApp app);
// The menu's open item: opens unless the view is gone or the start limit refuses, then tracks.
void openFromMenu(QPointer<QWidget> view, const std::shared_ptr<VNHost>& host, const VNHostQuickApp& app);

// The host's remark (else its name) with \ / : * ? " < > [ ] made "-", then "-" and the app's name.
QString shortcutName(const VNHost& host, const VNHostQuickApp& app);
// Hands the shortcut of the app to the seamless helper, then tracks.
void addDesktopShortcut(const std::shared_ptr<VNHost>& host, const VNHostQuickApp& app);

}  // namespace quick_app_actions
