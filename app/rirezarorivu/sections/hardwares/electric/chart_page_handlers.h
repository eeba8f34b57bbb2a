#pragma once

#include <QtCore/QString>

#include <memory>

#include "webview_option.h"

class WebViewController;

// The events of a chart page's web view: once a page has loaded, links that open a new window go
// to the app and the page cannot be zoomed; load and script errors are logged, nothing else.
class ChartPageEventHandler : public IWebviewEventHandler {
 public:
  // `httpErrorPrefix` and `scriptErrorPrefix` begin the error lines; the error's message follows.
  ChartPageEventHandler(std::weak_ptr<WebViewController> controller, QString httpErrorPrefix,
                        QString scriptErrorPrefix);

  void onWebviewEvent(const WebviewEvent& event) override;

 private:
  std::weak_ptr<WebViewController> _controller;
  QString _httpErrorPrefix;
  QString _scriptErrorPrefix;
};

// The weekly and the detailed electricity chart: "Webview httpError event error: httpError,
// message: …" and the same for "scriptError".
class ElectricChartWeekHandler final : public ChartPageEventHandler {
 public:
  explicit ElectricChartWeekHandler(std::weak_ptr<WebViewController> controller);
};

class ElectricChartDetailHandler final : public ChartPageEventHandler {
 public:
  explicit ElectricChartDetailHandler(std::weak_ptr<WebViewController> controller);
};

// The PDU's voltage log page ("PDU voltage log httpError: …") and its thumbnail ("PDU voltage
// thumbnail httpError: …").
class PduVoltageLogHandler final : public ChartPageEventHandler {
 public:
  explicit PduVoltageLogHandler(std::weak_ptr<WebViewController> controller);
};

class PduVoltageLogThumbnailHandler final : public ChartPageEventHandler {
 public:
  explicit PduVoltageLogThumbnailHandler(std::weak_ptr<WebViewController> controller);
};
