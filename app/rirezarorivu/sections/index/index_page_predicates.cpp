// The index page's frame predicates and its back-button rule.

#include <QtGui/QKeyEvent>

#include "app_localizations.h"
#include "index_page.h"
#include "index_page_services.h"
#include "l10n.h"
#include "navigator_notifier.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"
#include "time_source.h"
#include "toast/pexa_toast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// An unset hook counts as not international, which leaves the switch button possible.
bool international() {
  const auto& hook = NavigatorNotifier::services().isInternational;
  return hook ? hook() : false;
}

}  // namespace

// False as well when there is no child delegate, as in the helper process.
bool IndexPage::isChildCurrent(const QString& route) const {
  return _childDelegate && _childDelegate->isCurrentPage(route);
}

// Hidden in one case only: the setup page in portrait.
bool IndexPage::_showTopBar(int pageIndex, bool isLandscape) const {
  return isLandscape || pageIndex != NavigatorNotifier::kSetupIndex;
}

bool IndexPage::_showDeviceListIcons(int pageIndex, bool isLandscape) const {
  return isLandscape && pageIndex == NavigatorNotifier::kDeviceIndex;
}

bool IndexPage::_showSwitchButton(int pageIndex, bool isLandscape) const {
  if (international()) return false;
  if (!isLandscape && pageIndex == NavigatorNotifier::kSetupIndex) return false;
  return !isChildCurrent(u"/webLogin"_s);
}

// Each test is a veto and the bar shows if none applies. A missing notifier or hook vetoes
// nothing, and the grant view is asked about only on the device list.
bool IndexPage::_showSearchBar(int pageIndex, bool isLandscape) const {
  if (!isLandscape && pageIndex == NavigatorNotifier::kSetupIndex) return false;
  for (const QString& route : {u"/webLogin"_s, u"/toolkit"_s, u"/pexaActivityVorn"_s}) {
    if (isChildCurrent(route)) return false;
  }
  const auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  if (notifier != nullptr && notifier->isShowNotifaction()) return false;
  const auto& grantView = IndexPageServices::hooks().isShowGrantView;
  if (pageIndex == NavigatorNotifier::kDeviceIndex && grantView && grantView()) return false;
  return true;
}

// The arguments are ignored, but the signature must match the member pointer type that
// frameParams() wraps.
bool IndexPage::_noTopBarPlaceholder(int, bool) const { return isChildCurrent(u"/webLogin"_s); }

bool IndexPage::onBackPressed() {
  // Only the last page of this router level exits; deeper pages are the router's to pop.
  PexaRouterDelegate* delegate = PexaRouterDelegate::findRouterDelegate(this);
  // False hands the press back to the caller. With no delegate found, the page counts as the last
  // one.
  if (delegate != nullptr && delegate->getPages().size() != 1) return false;
  const qint64 now = vn::toolkit::monotonicMs();
  // The limit is inclusive: after a press at 10000 ms, one at 11500 closes the app, while one at
  // 11501 shows the hint again and starts a new window. The monotonic clock keeps changes of the
  // system time out of this.
  if (_lastBackPressTime && now - *_lastBackPressTime <= kBackPressWindowMs) {
    if (IndexPageServices::hooks().closeApp) IndexPageServices::hooks().closeApp();
    return true;
  }
  PexaToast::showToast(this, l10n().appQuitAgain());
  _lastBackPressTime = now;
  return true;
}

void IndexPage::keyPressEvent(QKeyEvent* event) {
  // The key is tested first, so other keys never start the exit window. An unhandled back press
  // goes on to QWidget.
  if (event->key() == Qt::Key_Back && onBackPressed()) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}
