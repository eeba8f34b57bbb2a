#include "web_view_runtime_startup.h"

#include <memory>

#include "home_services.h"
#include "web_view_runtime_check.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void installWebViewRuntimeCheck() {
  static std::shared_ptr<WebViewRuntimeCheck> check;
  if (check) return;
  check = WebViewRuntimeCheck::installForEngine();
  HomeServices::setNamedHandler(u"WebViewInitializer.check"_s, [] { WebViewRuntimeCheck::checkDetached(); });
}

}  // namespace vn::app
