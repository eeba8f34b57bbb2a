#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QColor>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "webview_error_status.h"

namespace vn::web_engine {
class View;
struct CertificateQuestion;
}  // namespace vn::web_engine

class QWidget;

// One browser view of the web engine and what the app tells it and hears from it. The view is
// made by initialize() and placed by its owner; every call after dispose() does nothing. The
// engine itself is behind vn::web_engine (web_engine_port.h): initialize() opens its module on
// the process's first view and fails when the module cannot be loaded.
//
// Loading states: 0 none, 1 loading, 2 navigation completed. A failed or stopped navigation is
// reported as loadError only.
class WebviewController final : public QObject {
  Q_OBJECT

 public:
  enum LoadingState { none = 0, loading = 1, navigationCompleted = 2 };

  explicit WebviewController(QObject* parent = nullptr);
  ~WebviewController() override;

  // Makes the view on the profile of `userAgentSuffix`; throws std::runtime_error when the engine
  // cannot be loaded.
  QCoro::Task<> initialize(int hasInputField, QString userAgentSuffix);
  bool isInitialized() const { return _initialized; }
  bool isDisposed() const { return _disposed; }
  // The view once made; the owner puts it in its layout.
  QWidget* view() const;
  // The engine's page object (a QWebEnginePage, for tests that look into it).
  QObject* page() const;
  // The address of the page's main frame; empty without a view.
  QUrl url() const;

  // Asked when a certificate is refused by the engine's checks; none answers false.
  void setCertificateErrorCallback(std::function<QCoro::Task<bool>(QString url)> callback);

  void setPopupWindowPolicy(int policy);
  // Asked for each navigation of the main frame that the page starts (links, forms, scripts);
  // true sends the address to the system browser and keeps the page where it is.
  void setOpenOutsidePolicy(std::function<bool(const QUrl& url)> openOutside);
  void setUserAgent(const QString& suffix);
  void setBackgroundColor(const QColor& color);
  // The script runs in the main frame of every document from the next one on, before the page's.
  void addScriptToExecuteOnDocumentCreated(const QString& script);
  void setIgnoreCertificateErrors(bool ignore);
  void loadUrl(const QString& url);
  // Hands the script to the page and returns at once.
  void runScript(const QString& script);
  void setHtml(const QString& html);
  // The script's value as JSON text, none for no value (or a failure, or a disposed view).
  QCoro::Task<std::optional<QString>> executeScript(QString script);
  void reload();
  void suspend();
  void resume();
  void clearCache();
  void clearCookies();
  void dispose();

  // The bridge object's script: `window.WebChannel` and `window.messageHandlers.WebChannel`.
  static QString bridgeScript();

 Q_SIGNALS:
  void urlChanged(const QString& url);
  void loadingStateChanged(int state);
  void loadError(WebErrorStatus status);
  // The posted value as JSON text, with the main frame's address at the time.
  void webMessageReceived(const QString& json, const QUrl& pageUrl);
  void titleChanged(const QString& title);
  // A load ended (ok false: it failed); the page's render process ended.
  void loadFinished(bool ok);
  void renderProcessTerminated();

 private:
  void onLoading(int status, int errorDomain, int errorCode);
  QCoro::Task<> answerCertificate(vn::web_engine::CertificateQuestion question);

  std::unique_ptr<vn::web_engine::View> _view;
  bool _initialized = false;
  bool _disposed = false;
  bool _ignoreCertificateErrors = false;
  int _hasInputField = 0;
  std::function<QCoro::Task<bool>(QString url)> _certificateCallback;
  std::shared_ptr<std::function<bool(const QUrl&)>> _openOutside = std::make_shared<std::function<bool(const QUrl&)>>();
};
