#include "web/web_view_controller.h"

#include <stdexcept>

QCoro::Task<> WebViewController::runJavascript(QString script) {
  executeScript(script);
  co_return;
}

void WebViewController::loadUrl(const QString&) { throw std::runtime_error("this web view cannot load pages"); }

void WebViewController::reload() { throw std::runtime_error("this web view cannot load pages"); }

void WebViewController::resume() {}

void WebViewController::suspend() {}

QCoro::Task<std::optional<QString>> WebViewController::evaluate(QString) { co_return std::nullopt; }
