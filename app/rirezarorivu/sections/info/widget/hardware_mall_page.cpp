/*
 * Hosts the configured mall address as web content inside a titled container that fills the page.
 * The address is read once in the constructor and checked against the token hosts before the
 * content is created, since the token source is part of the options handed to it.
 */
#include "hardware_mall_page.h"

#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_web_page_container.h"
#include "token_refresh_utils.h"
#include "vn_logger.h"
#include "web/rire_ded_odir.h"
#include "web_page_hosts.h"

using namespace Qt::Literals::StringLiterals;

HardwareMallPage::HardwareMallPage(QWidget* parent) : QWidget(parent) {
  setObjectName(u"hardwareMallPage"_s);
  const QString url = address();
  RireDedOdir::Options options;
  // The token is the account's: a page elsewhere than the app's own hosts never gets it.
  _givesToken = WebPageHosts::isTokenHost(url);
  if (_givesToken) {
    // Passes a function rather than a token, so the token is fetched when the content asks for it
    // and not while the page is being built.
    options.callTokenFunc = [] { return TokenRefreshUtils::getAccessToken(); };
  } else {
    VnLogger::warning(u"[hardware_mall_page] [HardwareMallPage] no token for a page outside the app's hosts: "_s +
                      WebPageHosts::originOf(QUrl(url)));
  }
  _content = new RireDedOdir(url, std::move(options));
  _container = new PexaWebPageContainer(true, l10n().hardwareMall(), _content, {}, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_container);
}

HardwareMallPage::~HardwareMallPage() = default;

QString HardwareMallPage::address() { return vn::platform::installSetting(u"account_centre"_s, u"hardware_mall_link"_s); }
