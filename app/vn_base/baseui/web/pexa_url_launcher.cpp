#include "web/pexa_url_launcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QColor>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "toast/pexa_toast.h"
#include "url_scheme_handlers.h"

using namespace Qt::Literals::StringLiterals;

UrlLaunchError::UrlLaunchError(const QString& address)
    : std::runtime_error(QString(u"Could not launch "_s + address).toStdString()), _address(address) {}

namespace {

bool canOpen(const QUrl& url) {
  if (!url.isValid() || url.scheme().isEmpty()) return false;
  if (url.isLocalFile()) return QFileInfo::exists(url.toLocalFile());
  return vn::platform::hasUrlSchemeHandler(url.scheme());
}

// The window the user acts in: the active one, else a shown window of the app.
QWidget* windowInUse() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog)) return widget;
  }
  return nullptr;
}

// A toast of its own: the plain one cuts its text after three lines, which would cut the address,
// and it stays long enough to read the address.
void tell(const QString& message, QWidget* context) {
  QWidget* over = context != nullptr ? context : windowInUse();
  if (over == nullptr) return;
  PexaToast::showCustomToast(
      over,
      [message](QWidget* parent) {
        auto* text = new vn::kit::KitText({.text = message, .style = {.size = 14, .color = QColor(Qt::white), .height = 1.5}},
                                          parent);
        // The painted message is what screen readers (and the demo's window texts) read.
        text->setAccessibleName(message);
        text->setObjectName(u"linkNotOpenedText"_s);
        return text;
      },
      ToastPosition::bottom, {.milliseconds = 6000});
}

// Web addresses the desktop opens through xdg-open. Qt's own way starts xdg-open and reports only
// that it started, so a desktop with no browser ("no method available for opening") looked like
// an opened page and the user was told nothing. Here xdg-open's exit status decides, and a failure
// is told. A browser xdg-open runs in its foreground keeps it running: that one has opened, and is
// left running when the app ends. A handler registered later for the scheme (a test's, say) takes
// its place, as with any QDesktopServices handler.
class DesktopWebOpener final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 public Q_SLOTS:
  void open(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
    const QString address = url.toString();
    if (opener.isEmpty()) {
      // The browser the environment names, as Qt looks for one without xdg-open.
      QString browser = qEnvironmentVariable("DEFAULT_BROWSER");
      if (browser.isEmpty()) browser = qEnvironmentVariable("BROWSER");
      const QString program = browser.isEmpty() ? QString() : QStandardPaths::findExecutable(browser);
      if (program.isEmpty() || !QProcess::startDetached(program, {url.toString(QUrl::FullyEncoded)})) {
        PexaUrlLauncher::tellNotOpened(address);
      }
      return;
    }
    // Not parented: an xdg-open still running at the app's end (a browser in its foreground) is
    // not the app's to end.
    auto* process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, address](int code, QProcess::ExitStatus status) {
      if (status != QProcess::NormalExit || code != 0) PexaUrlLauncher::tellNotOpened(address);
      process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, address](QProcess::ProcessError error) {
      if (error != QProcess::FailedToStart) return;
      PexaUrlLauncher::tellNotOpened(address);
      process->deleteLater();
    });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
  }
};

void installDesktopWebOpener() { PexaUrlLauncher::installWebOpener(); }

}  // namespace

// Before anything of the application registers its own handler for a web scheme.
Q_COREAPP_STARTUP_FUNCTION(installDesktopWebOpener)

void PexaUrlLauncher::installWebOpener() {
  static DesktopWebOpener* const opener = new DesktopWebOpener;
  for (const QString& scheme : {u"http"_s, u"https"_s}) QDesktopServices::setUrlHandler(scheme, opener, "open");
}

void PexaUrlLauncher::tellNotOpened(const QString& address, QWidget* context) {
  tell(l10n().linkNotOpened(address), context);
}

void PexaUrlLauncher::tellFileNotOpened(const QString& path, QWidget* context) {
  tell(l10n().fileNotOpened(path), context);
}

bool PexaUrlLauncher::isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

QCoro::Task<> PexaUrlLauncher::openBrowser(QUrl url) {
  // The browser gets the address as it is: no in-app view and no headers of ours.
  if (!QDesktopServices::openUrl(url)) {
    tellNotOpened(url.toString());
    throw UrlLaunchError(url.toString());
  }
  co_return;
}

QCoro::Task<> PexaUrlLauncher::open(QUrl url) {
  // A desktop that takes the address and then refuses it has opened nothing: say so, rather than
  // report an opening that did not happen.
  if (!canOpen(url) || !QDesktopServices::openUrl(url)) {
    if (url.isLocalFile()) {
      tellFileNotOpened(url.toLocalFile());
    } else {
      tellNotOpened(url.toString());
    }
    throw UrlLaunchError(url.toString());
  }
  co_return;
}

QCoro::Task<bool> PexaUrlLauncher::canLaunch(QUrl url) { co_return canOpen(url); }

#include "pexa_url_launcher.moc"
