#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtNetwork/QSslCertificate>

#include <functional>
#include <memory>

class QObject;
class QWidget;

// The browser engine as the app sees it. The engine (its libraries start a GL context and a
// software rasteriser the moment they are loaded) lives in a module of its own that the app
// opens on its first web view; nothing on this side includes or links any of the engine. The
// module is self-contained: it uses Qt and nothing of the app, and hears from the app only
// through the callbacks given here.
namespace vn::web_engine {

// A certificate the engine refused; answer(true) lets the page through. The answer may come
// later (the engine holds the load meanwhile) and counts once.
struct CertificateQuestion {
  QUrl url;
  QList<QSslCertificate> chain;
  std::function<void(bool accept)> answer;
};

// A load's progress as the engine reports it. The error domain is the engine's number
// (WebErrorStatuses::fromLoading reads it).
enum class LoadStatus { started = 0, stopped = 1, succeeded = 2, failed = 3 };

// What one view tells its owner, on the GUI thread; nothing after dispose().
struct ViewEvents {
  std::function<void(const QUrl& url)> urlChanged;
  std::function<void(const QString& title)> titleChanged;
  std::function<void(LoadStatus status, int errorDomain, int errorCode)> loadingChanged;
  // The end of a load (ok false: it failed) and the end of the page's render process.
  std::function<void(bool ok)> loadFinished;
  std::function<void()> renderProcessTerminated;
  // A text the page posted through the bridge object, with the main frame's address then.
  std::function<void(const QString& text, const QUrl& pageUrl)> messagePosted;
  std::function<void(CertificateQuestion question)> certificateRefused;
};

struct ViewSetup {
  // The profile's user-agent suffix: one in-memory profile per suffix.
  QString userAgentSuffix;
  bool inputMethod = false;
  // The name of the bridge object the page's script channel reaches.
  QString bridgeObject;
  // Asked for each navigation of the main frame that the page starts itself; true keeps the page
  // where it is.
  std::shared_ptr<std::function<bool(const QUrl& url)>> openOutside;
  ViewEvents events;
};

// One browser view. Every call after dispose() does nothing.
class View {
 public:
  virtual ~View() = default;

  // The widget to place; none after dispose().
  virtual QWidget* widget() const = 0;
  // The engine's page object (for tests that look into it); none after dispose().
  virtual QObject* page() const = 0;
  virtual QUrl url() const = 0;
  virtual QString userAgent() const = 0;

  virtual void setJavascriptCanOpenWindows(bool allowed) = 0;
  virtual void setBackgroundColor(const QColor& color) = 0;
  // Refused certificates are let through without asking.
  virtual void setIgnoreCertificateErrors(bool ignore) = 0;
  // Runs in the main frame of every document from the next one on, before the page's scripts.
  virtual void addDocumentCreatedScript(const QString& script) = 0;
  virtual void load(const QUrl& url) = 0;
  virtual void setHtml(const QString& html) = 0;
  // `done` (may be empty) gets the script's value; an invalid one when the page went away.
  virtual void runScript(const QString& script, std::function<void(const QVariant& value)> done) = 0;
  virtual void reload() = 0;
  // A shown page is never frozen.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual void clearCache() = 0;
  virtual void clearCookies() = 0;
  // Hides the view and deletes it from the event loop.
  virtual void dispose() = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;

  virtual std::unique_ptr<View> createView(ViewSetup setup) = 0;
  // The in-memory profile of `userAgentSuffix` (the engine's profile object), made on first use.
  virtual QObject* profile(const QString& userAgentSuffix) = 0;
  // The source of the engine's script-channel client (`new QWebChannel(...)`), for the bridge
  // script of every page.
  virtual QString channelScript() const = 0;
};

// The module's one entry point, a C function of this name returning Engine*.
inline constexpr char kEntryPoint[] = "vn_web_engine";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kModuleName[] = "vn_web_engine";

// The engine, its module loaded on the first call; none when the module is missing or cannot be
// loaded (loadError() says why). Later calls give the same answer.
Engine* engine();
QString loadError();

// Opens the module from the first of `paths` that holds one and gives its engine; none, with
// `error` saying why, when none does. engine() opens the usual places with it, once.
Engine* openModule(const QStringList& paths, QString* error);

}  // namespace vn::web_engine
