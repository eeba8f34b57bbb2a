/*
 * Supplies the callbacks through which RireDedOdir gets its web view and decides which pages may
 * carry the token. install() registers the host from make(); createView() then builds the view for
 * one address, or none if it is not a web address. Load errors go to LoadFailureWatch, which turns
 * the owner to its failure notice, and navigations pass a policy that checks the scheme and the
 * owner's own rule.
 */
#include "rire_ded_odir_host.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QColor>

#include <functional>
#include <memory>

#include "web/pexa_url_launcher.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "vn_logger.h"
#include "web_page_hosts.h"
#include "webview_controller.h"
#include "webview_option.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A navigation replaced by another (or the view going away) stops the load without failing it.
const QString kStopped = u"WebErrorStatus.WebErrorStatusOperationCanceled"_s;

class LoadFailureWatch final : public IWebviewEventHandler {
 public:
  explicit LoadFailureWatch(QPointer<RireDedOdir> owner) : _owner(std::move(owner)) {}

  void onWebviewEvent(const WebviewEvent& event) override {
    // The owner may be destroyed before its view's last events arrive; the pointer then reads null
    // and the event is dropped.
    if (event.type != WebviewEventType::httpError || !_owner) return;
    // The message is the status name behind the "WebErrorStatus." prefix that the controller adds,
    // so kStopped has to keep exactly that form.
    const QString why = event.context.error ? event.context.error->message : QString();
    if (why == kStopped) return;
    VnLogger::warning(u"[rire_ded_odir_host] [onWebviewEvent] the page did not load from "_s +
                      WebPageHosts::originOf(QUrl(event.context.url.value_or(QString()))) + u": "_s + why);
    _owner->showLoadFailure();
  }

 private:
  QPointer<RireDedOdir> _owner;
};

QWidget* createView(RireDedOdir* owner, const QString& address) {
  const QUrl url(address);
  if (!PexaUrlLauncher::isWebAddress(url)) {
    VnLogger::warning(u"[rire_ded_odir_host] [createView] not a web address: "_s + url.scheme());
    return nullptr;
  }
  const QPointer<RireDedOdir> guard(owner);
  WebviewOptionUtils::Named named;
  named.backgroundColor = QColor(Qt::white);
  // One channel that hears nothing: the view has no page bridge.
  named.channels = {JavascriptChannel{u"WebChannel"_s, {}}};
  named.eventHandler = [guard](const std::shared_ptr<RireDedOdir2Controller>&) -> std::shared_ptr<IWebviewEventHandler> {
    return std::make_shared<LoadFailureWatch>(guard);
  };
  // Copied out of the owner, so that the policy below can run without reaching back into it.
  const std::function<bool(const QString&)> rule = owner->options().onNavigationRequest;
  named.onControllerCreated = [rule](std::shared_ptr<RireDedOdir2Controller> controller) {
    WebviewController* view = controller->webview();
    if (view == nullptr) return;
    // True keeps the page where it is; nothing is handed to the desktop.
    view->setOpenOutsidePolicy([rule](const QUrl& target) {
      if (!PexaUrlLauncher::isWebAddress(target)) {
        VnLogger::warning(u"[rire_ded_odir_host] [navigation] refused the scheme "_s + target.scheme());
        return true;
      }
      // The rule says true to let an address load, while the policy says true to hold it back,
      // hence the negation. With no rule the result is false and a web address loads.
      return rule && !rule(target.toString(QUrl::FullyEncoded));
    });
  };
  return RireDedodir::createWebview(WebviewOptionUtils::buildWebViewOption(owner, address, std::move(named)), owner);
}

}  // namespace

namespace RireDedOdirHost {

std::shared_ptr<const RireDedOdir::Host> make() {
  auto host = std::make_shared<RireDedOdir::Host>();
  host->mayCarryToken = [](const QString& url) { return WebPageHosts::isTokenHost(url); };
  host->createView = &createView;
  return host;
}

void install() { RireDedOdir::installHost(make()); }

}  // namespace RireDedOdirHost
