#include "web_view_runtime_startup.h"

#include <QtCore/QCoreApplication>

#include <memory>

#include "rire_ded_odir_host.h"
#include "web/rire_ded_odir.h"
#include "web/web_view_initializer.h"
#include "web_view_runtime_check.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void installWebViewRuntimeCheck() {
  static std::shared_ptr<WebViewRuntimeCheck> check;
  if (check) return;
  // The kit's token web view shows its pages in this engine's web views.
  RireDedOdirHost::install();
  check = WebViewRuntimeCheck::installForEngine();
  // The check leaves the service's listener list as it ends: at the event loop's end, while that
  // list still exists, not among the statics torn down after it (which crashed the exit).
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
    WebViewInitializer::install(nullptr);
    RireDedOdir::installHost(nullptr);
    check.reset();
  });
  // The check itself waits for the first web view (RireDedodirWebView's start, or a page that
  // asks the initializer): it loads the web engine, which an idle window never needs.
}

}  // namespace vn::app
