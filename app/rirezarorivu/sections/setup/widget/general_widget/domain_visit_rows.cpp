#include "domain_visit_rows.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

#include "app_localizations.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "text/pexa_link.h"

using namespace Qt::Literals::StringLiterals;

DomainVisitInfoRow::DomainVisitInfoRow(IDomainVisitViewModel& viewModel, DomainVisitConfig config, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel), _config(std::move(config)) {
  setObjectName(u"domainVisitInfoRow"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kIndent, kTop, 0, 0);
  layout->setSpacing(10);
  _text = new QLabel(this);
  _text->setObjectName(u"domainVisitText"_s);
  _text->setTextFormat(Qt::PlainText);
  _text->setStyleSheet(u"color: %1;"_s.arg(vn::kit::theme(parent != nullptr ? parent : this).text1.name(QColor::HexArgb)));
  const QString whole = texts.domainVisit() + u": "_s + _config.domain;
  const QFontMetrics metrics(_text->font());
  const QString shown = metrics.elidedText(whole, Qt::ElideRight, kMaxTextWidth);
  _text->setText(shown);
  _text->setMaximumWidth(kMaxTextWidth);
  _text->setToolTip(_config.domain);
  layout->addWidget(_text);
  PexaLink::Options copy;
  copy.title = texts.copy();
  copy.fontSize = 14;
  copy.height = 1.5;
  copy.onTap = [this] { _viewModel.copyDomain(this); };
  _copy = new PexaLink(copy, this);
  _copy->setObjectName(u"domainVisitCopy"_s);
  layout->addWidget(_copy);
  layout->addStretch(1);
}

DomainVisitBindLink::DomainVisitBindLink(IDomainVisitViewModel& viewModel, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel) {
  setObjectName(u"domainVisitBindLink"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(DomainVisitInfoRow::kIndent, DomainVisitInfoRow::kTop, 0, 0);
  PexaLink::Options link;
  link.title = texts.bindVornicdomainDesc();
  link.fontSize = 14;
  link.onTap = [this] {
    if (!_viewModel.processing()) _viewModel.openDomainFlow(this);
  };
  link.disabled = _viewModel.processing();
  _link = new PexaLink(link, this);
  layout->addWidget(_link);
  layout->addStretch(1);
  connect(&_viewModel, &IDomainVisitViewModel::changed, this, [this] { refresh(); });
}

void DomainVisitBindLink::refresh() {
  const bool busy = _viewModel.processing();
  if (_link->options().disabled == busy) return;
  PexaLink::Options options = _link->options();
  options.disabled = busy;
  _link->setOptions(std::move(options));
}
