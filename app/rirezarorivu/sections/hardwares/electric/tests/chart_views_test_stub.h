#pragma once

#include <QtCore/QString>

#include <optional>

#include "chart_web_view.h"

// For test programs that show the statistics pages but start no browser engine: every chart
// view gets no web view (it shows "No data available") and an address without the account.
class ScopedChartViewsStub final {
 public:
  ScopedChartViewsStub() {
    ChartWebViewServices& services = ChartWebViewServices::instance();
    services.urlHandler = [](QString baseUrl, const QWidget*, std::optional<int>, QString sn,
                             QString theme) -> QCoro::Task<QString> {
      co_return baseUrl + QStringLiteral("?theme=") + theme + QStringLiteral("&sn=") + sn;
    };
    services.createWebview = [](std::shared_ptr<WebViewOption>, QWidget*) -> IWebviewPlatform* { return nullptr; };
  }
  ~ScopedChartViewsStub() { ChartWebViewServices::reset(); }
  ScopedChartViewsStub(const ScopedChartViewsStub&) = delete;
  ScopedChartViewsStub& operator=(const ScopedChartViewsStub&) = delete;
};
