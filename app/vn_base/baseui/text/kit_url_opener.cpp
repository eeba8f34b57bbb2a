#include "kit_url_opener.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::kit {

bool openInBrowser(const QString& url) {
  const QUrl address(url, QUrl::TolerantMode);
  // The address may carry a token: it is never logged.
  if (!address.isValid() || address.isEmpty()) {
    VnLogger::warning(u"[kit_url_opener] [openInBrowser] not an address"_s);
    return false;
  }
  if (!QDesktopServices::openUrl(address)) {
    VnLogger::warning(u"[kit_url_opener] [openInBrowser] could not launch the address"_s);
    return false;
  }
  return true;
}

}  // namespace vn::kit
