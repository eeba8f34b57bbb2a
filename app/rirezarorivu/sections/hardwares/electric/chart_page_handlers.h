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
  // `noContextMenu`: the page's own context menu is also held back once it has loaded (the view
  // runs that script 500 ms after it is made as well, which a page still loading then loses with
  // the document it replaces).
  ChartPageEventHandler(std::weak_ptr<WebViewController> controller, QString httpErrorPrefix,
                        QString scriptErrorPrefix, bool noContextMenu = false);

  void onWebviewEvent(const WebviewEvent& event) override;

 private:
  std::weak_ptr<WebViewController> _controller;
  QString _httpErrorPrefix;
  QString _scriptErrorPrefix;
  bool _noContextMenu = false;
};

// The weekly and the detailed electricity chart: "Webview httpError event error: httpError,
// message: …" and the same for "scriptError". The weekly chart shows no context menu.
class ElectricChartWeekHandler final : public ChartPageEventHandler {
 public:
  explicit ElectricChartWeekHandler(std::weak_ptr<WebViewController> controller);
};

class ElectricChartDetailHandler final : public ChartPageEventHandler {
 public:
  explicit ElectricChartDetailHandler(std::weak_ptr<WebViewController> controller);
};

// The PDU's voltage log page ("PDU voltage log httpError: …") and its thumbnail ("PDU voltage
// thumbnail httpError: …"), which shows no context menu.
class PduVoltageLogHandler final : public ChartPageEventHandler {
 public:
  explicit PduVoltageLogHandler(std::weak_ptr<WebViewController> controller);
};

class PduVoltageLogThumbnailHandler final : public ChartPageEventHandler {
 public:
  explicit PduVoltageLogThumbnailHandler(std::weak_ptr<WebViewController> controller);
};
