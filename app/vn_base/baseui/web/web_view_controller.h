#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The controller of one web view, as the web-view hosts give it. Scripts are fire-and-forget:
// runJavascript hands the script to the view and is finished at once; it neither waits for the
// script nor reports its result or its errors.
//
// Navigation and lifecycle calls hand their work to the view and return at once; a view that
// cannot do one throws std::runtime_error. The base's defaults are for views without a runtime.
class WebViewController {
 public:
  virtual ~WebViewController() = default;

  QCoro::Task<> runJavascript(QString script);

  virtual void loadUrl(const QString& url);
  virtual void reload();
  // A suspended view keeps its page but runs no scripts or timers until it is resumed.
  virtual void resume();
  virtual void suspend();
  // Runs `script` and yields its result as text (a JSON string is decoded); none when the view
  // has no page or the script failed.
  virtual QCoro::Task<std::optional<QString>> evaluate(QString script);
  // The address of the page the view shows now (its main frame); "" without a page.
  virtual QString pageAddress() const { return {}; }

 protected:
  // Hands the script to the platform's view (QWebEnginePage::runJavaScript, say) and returns at
  // once.
  virtual void executeScript(const QString& script) = 0;
};
