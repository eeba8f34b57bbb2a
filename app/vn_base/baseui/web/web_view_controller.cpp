#include "web/web_view_controller.h"

QCoro::Task<> WebViewController::runJavascript(QString script) {
  executeScript(script);
  co_return;
}
