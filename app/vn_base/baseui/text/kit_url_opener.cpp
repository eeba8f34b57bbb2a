#include "kit_url_opener.h"

#include <QtCore/QUrl>

#include <memory>
#include <optional>

#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::kit {

namespace {

// Links do not wait for the browser: the outcome lands in `opened` when the launcher answers.
QCoro::Task<> launch(QUrl address, std::shared_ptr<std::optional<bool>> opened) {
  try {
    co_await PexaUrlLauncher::openBrowser(std::move(address));
    *opened = true;
  } catch (const std::exception&) {
    // The launcher's message carries the address, which may carry a token: it is not logged.
    VnLogger::warning(u"[kit_url_opener] [openInBrowser] could not launch the address"_s);
    *opened = false;
  }
}

}  // namespace

bool openInBrowser(const QString& url) {
  const QUrl address(url, QUrl::TolerantMode);
  if (!address.isValid() || address.isEmpty()) {
    VnLogger::warning(u"[kit_url_opener] [openInBrowser] not an address"_s);
    return false;
  }
  auto opened = std::make_shared<std::optional<bool>>();
  launch(address, opened);
  // The desktop answers at once today; a launcher that answers later counts as launched.
  return opened->value_or(true);
}

}  // namespace vn::kit
