#include "web/pexa_url_launcher.h"

#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>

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

}  // namespace

bool PexaUrlLauncher::isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

QCoro::Task<> PexaUrlLauncher::openBrowser(QUrl url) {
  // The browser gets the address as it is: no in-app view and no headers of ours.
  if (!QDesktopServices::openUrl(url)) throw UrlLaunchError(url.toString());
  co_return;
}

QCoro::Task<> PexaUrlLauncher::open(QUrl url) {
  if (!canOpen(url)) throw UrlLaunchError(url.toString());
  // A desktop that takes the address and then refuses it has opened nothing: say so, rather than
  // report an opening that did not happen.
  if (!QDesktopServices::openUrl(url)) throw UrlLaunchError(url.toString());
  co_return;
}

QCoro::Task<bool> PexaUrlLauncher::canLaunch(QUrl url) { co_return canOpen(url); }
