#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <stdexcept>

// Why an address was not opened: what() is "Could not launch " followed by the address.
class UrlLaunchError final : public std::runtime_error {
 public:
  explicit UrlLaunchError(const QString& address);

  const QString& address() const { return _address; }
  QString message() const { return QString::fromUtf8(what()); }

 private:
  QString _address;
};

class QWidget;

// The one way the app opens addresses outside itself. Addresses go to the desktop through
// QDesktopServices (so a handler registered there for a scheme takes them); whether the desktop
// can take one at all is read from its scheme associations. A failure reaches the caller through
// the returned task, and the user through a toast naming the address over the window in use;
// nothing is logged or retried here.
class PexaUrlLauncher final {
 public:
  PexaUrlLauncher() = delete;

  // Opens the address in the external browser. Fails with UrlLaunchError when the desktop
  // refuses it.
  static QCoro::Task<> openBrowser(QUrl url);
  // Opens the address in the desktop's default way (a "tel:" number, a local file), after
  // checking that something can take it. Fails with UrlLaunchError when nothing can, or when the
  // desktop refuses it.
  static QCoro::Task<> open(QUrl url);
  // Tells the user, in a toast over `context`'s window (the window in use when none), that nothing
  // opened `address`; the address is part of the text, so it can still be opened by hand.
  static void tellNotOpened(const QString& address, QWidget* context = nullptr);
  // The same for a local file that no application opened.
  static void tellFileNotOpened(const QString& path, QWidget* context = nullptr);
  // Whether something can open the address: a local file that exists, or an address whose scheme
  // has a handler on the desktop. Never fails.
  static QCoro::Task<bool> canLaunch(QUrl url);
  // An http or https address with a host: the only kind a web page may have opened.
  static bool isWebAddress(const QUrl& url);
  // Web addresses go to the desktop's xdg-open, whose answer decides whether the page opened (a
  // refusal is told as tellNotOpened tells it). Done when the application object is made.
  static void installWebOpener();
};
