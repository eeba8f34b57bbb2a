#include "chart_page_handlers.h"

#include <QtCore/QStringList>

#include <utility>

#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "webview_scripts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString electricLinePrefix(const QString& type) {
  return u"Webview "_s + type + u" event error: "_s + type + u", message: "_s;
}

}  // namespace

ChartPageEventHandler::ChartPageEventHandler(std::weak_ptr<WebViewController> controller, QString httpErrorPrefix,
                                             QString scriptErrorPrefix, bool noContextMenu)
    : _controller(std::move(controller)), _httpErrorPrefix(std::move(httpErrorPrefix)),
      _scriptErrorPrefix(std::move(scriptErrorPrefix)), _noContextMenu(noContextMenu) {}

void ChartPageEventHandler::onWebviewEvent(const WebviewEvent& event) {
  const QString message = event.context.error ? event.context.error->message : QString();
  switch (event.type) {
    case WebviewEventType::finish:
      if (const std::shared_ptr<WebViewController> controller = _controller.lock()) {
        QStringList scripts = {WebviewScripts::blankLinkOpener(), WebviewScripts::zoomBlocker()};
        if (_noContextMenu) scripts << WebviewScripts::contextMenuBlocker();
        for (const QString& script : scripts) {
          QCoro::Task<> run = controller->runJavascript(script);
          Q_UNUSED(run);
        }
      }
      return;
    case WebviewEventType::httpError:
      VnLogger::error(_httpErrorPrefix + message);
      return;
    case WebviewEventType::scriptError:
      VnLogger::error(_scriptErrorPrefix + message);
      return;
    default:
      return;
  }
}

ElectricChartWeekHandler::ElectricChartWeekHandler(std::weak_ptr<WebViewController> controller)
    : ChartPageEventHandler(std::move(controller), electricLinePrefix(u"httpError"_s),
                            electricLinePrefix(u"scriptError"_s), true) {}

ElectricChartDetailHandler::ElectricChartDetailHandler(std::weak_ptr<WebViewController> controller)
    : ChartPageEventHandler(std::move(controller), electricLinePrefix(u"httpError"_s),
                            electricLinePrefix(u"scriptError"_s)) {}

PduVoltageLogHandler::PduVoltageLogHandler(std::weak_ptr<WebViewController> controller)
    : ChartPageEventHandler(std::move(controller), u"PDU voltage log httpError: "_s,
                            u"PDU voltage log scriptError: "_s) {}

PduVoltageLogThumbnailHandler::PduVoltageLogThumbnailHandler(std::weak_ptr<WebViewController> controller)
    : ChartPageEventHandler(std::move(controller), u"PDU voltage thumbnail httpError: "_s,
                            u"PDU voltage thumbnail scriptError: "_s, true) {}
