#include "register_page.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "install_settings.h"
#include "l10n.h"
#include "stack_page/pexa_page_header.h"
#include "web/rire_ded_odir.h"

using namespace Qt::Literals::StringLiterals;

RegisterPage::RegisterPage(QWidget* parent, const QVariant& arguments)
    : QWidget(parent), _isHandset(isHandsetArgument(arguments)) {
  setObjectName(u"registerPage"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  PexaPageHeader::Options header;
  header.title = l10n().registerAccount();
  header.isHandset = _isHandset;
  layout->addWidget(new PexaPageHeader(std::move(header), this));
  _webView = new RireDedOdir(registerUrl(), {}, this);
  layout->addWidget(_webView, 1);
}

RegisterPage::~RegisterPage() = default;

QString RegisterPage::registerUrl() {
  QUrl landing(vn::platform::installSetting(u"account_web"_s, u"landing"_s));
  QUrlQuery landingQuery(landing);
  landingQuery.addQueryItem(u"source"_s, u"vnrc"_s);
  landing.setQuery(landingQuery);
  const QString host = vn::platform::installSetting(u"account_web"_s, u"host"_s);
  return u"https://"_s + host + u"/register?brand=vorn&fromurl="_s +
         QString::fromLatin1(QUrl::toPercentEncoding(landing.toString(QUrl::FullyEncoded)));
}

bool RegisterPage::isHandsetArgument(const QVariant& arguments) {
  if (arguments.typeId() != QMetaType::QVariantMap && arguments.typeId() != QMetaType::QVariantHash) {
    return true;
  }
  const QVariantMap map = arguments.toMap();
  const auto found = map.constFind(u"isHandset"_s);
  if (found == map.constEnd()) return true;
  const QVariant& value = *found;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (value.typeId() == QMetaType::QString) {
    if (value.toString() == u"true"_s) return true;
    if (value.toString() == u"false"_s) return false;
  }
  return true;
}
