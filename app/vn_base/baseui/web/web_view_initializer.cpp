#include "web/web_view_initializer.h"

using namespace Qt::Literals::StringLiterals;

RireDedOdirException::RireDedOdirException(const QString& message)
    : std::runtime_error(QString(u"RireDedOdirException: "_s + message).toStdString()), _message(message) {}

namespace {

class NothingToCheck final : public WebViewInitializer {
 public:
  QCoro::Task<> initialize() override { co_return; }
};

std::shared_ptr<WebViewInitializer>& installed() {
  static std::shared_ptr<WebViewInitializer> initializer;
  return initializer;
}

}  // namespace

std::shared_ptr<WebViewInitializer> WebViewInitializer::instance() {
  static const std::shared_ptr<WebViewInitializer> fallback = std::make_shared<NothingToCheck>();
  const std::shared_ptr<WebViewInitializer>& current = installed();
  return current ? current : fallback;
}

void WebViewInitializer::install(std::shared_ptr<WebViewInitializer> initializer) {
  installed() = std::move(initializer);
}
