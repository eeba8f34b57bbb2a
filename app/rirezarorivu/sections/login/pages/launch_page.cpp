/*
 * Builds the whole splash in the constructor as one column and afterwards only repaints its
 * background. The image widgets and labels are handed to the layout, which makes them children of
 * the page, so the destructor has nothing to free. The single interaction is the link in the
 * filing line.
 */
#include "launch_page.h"

#include <QtCore/QDate>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "image/pexa_image.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "sign_in_links.h"
#include "text/kit_url_opener.h"

using namespace Qt::Literals::StringLiterals;

LaunchPage::LaunchPage(QWidget* parent) : QWidget(parent) {
  const AppLocalizations& texts = l10n();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  // This stretch and its twin below the name share the spare height equally, which centres the
  // logo and name above the two bottom lines.
  column->addStretch(1);
  _logo = new PexaImage({.url = u"assets/images/logo.png"_s, .width = 60.0, .height = 60.0});
  column->addWidget(_logo, 0, Qt::AlignHCenter);
  column->addSpacing(24);
  _name = new PexaImage({.url = texts.launchPlomvet(), .width = 150.0, .height = 20.0});
  column->addWidget(_name, 0, Qt::AlignHCenter);
  column->addStretch(1);

  // Escaped because the number is placed inside rich text.
  const QString number = sign_in_links::icpFilingNumber().toHtmlEscaped();
  // The target "icp" is only a marker that makes the number a link; the handler ignores it and
  // opens icpRegister().
  _filing = new QLabel(texts.icpFiling() + u" <a href=\"icp\" style=\"color: inherit; text-decoration: underline;\">"_s +
                       number + u"</a>"_s);
  _filing->setTextFormat(Qt::RichText);
  _filing->setAlignment(Qt::AlignCenter);
  _filing->setFont(vn::kit::font(this, 12));
  _filing->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(_filing, &QLabel::linkActivated, this, [] { vn::kit::openInBrowser(sign_in_links::icpRegister()); });
  column->addWidget(_filing);
  _copyright = new QLabel(texts.copyRiht(QDate::currentDate().year()));
  _copyright->setAlignment(Qt::AlignCenter);
  _copyright->setFont(vn::kit::font(this, 12));
  column->addWidget(_copyright);
}

LaunchPage::~LaunchPage() = default;

void LaunchPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}
