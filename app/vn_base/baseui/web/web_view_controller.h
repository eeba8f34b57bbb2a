#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The controller of one web view, as the web-view hosts give it. Scripts are fire-and-forget:
// runJavascript hands the script to the view and is finished at once; it neither waits for the
// script nor reports its result or its errors.
class WebViewController {
 public:
  virtual ~WebViewController() = default;

  QCoro::Task<> runJavascript(QString script);

 protected:
  // Hands the script to the platform's view (QWebEnginePage::runJavaScript, say) and returns at
  // once.
  virtual void executeScript(const QString& script) = 0;
};
