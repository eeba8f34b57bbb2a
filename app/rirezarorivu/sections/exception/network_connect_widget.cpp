/*
 * Builds the page once and afterwards refreshes it in two independent ways: one method rewrites
 * the texts after a language or service-link change, the other the colours after a palette or
 * style change. The link listener is only a trigger; it ignores the reported status, and the page
 * asks for the current one itself. It is registered after the widgets exist and removed in the
 * destructor.
 */
#include "network_connect_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "exception_page_parts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "rpcclient_events.h"

using namespace Qt::Literals::StringLiterals;

// Follows the link with the local service, so the page says what is gone as it changes.
struct NetworkConnectWidget::ServiceLinkListener final : IVNRPCStateListener {
  explicit ServiceLinkListener(NetworkConnectWidget* page) : page(page) {}
  void callbackVNRPCStateNotify(int, const QVariantList&) override {
    // The guarded pointer turns null when the page is destroyed, so a late call through a
    // reference held elsewhere does nothing.
    if (page) page->retranslate();
  }
  QPointer<NetworkConnectWidget> page;
};

NetworkConnectWidget::~NetworkConnectWidget() {
  if (_serviceLink) vnRemoveStatusListener(_serviceLink.get());
}

NetworkConnectWidget::NetworkConnectWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"networkConnectWidget"_s);
  auto* layout = new QVBoxLayout(this);
  _title = startExceptionColumn(*layout, u"plugin_connect_net_failed"_s);
  layout->addSpacing(24);

  _box = new QFrame(this);
  _box->setObjectName(u"networkReasonsBox"_s);
  auto* boxLayout = new QVBoxLayout(_box);
  boxLayout->setContentsMargins(32, 16, 32, 16);
  boxLayout->setSpacing(4);
  _heading = new QLabel(_box);
  _heading->setObjectName(u"networkReasonsHeading"_s);
  QFont headingFont = _heading->font();
  headingFont.setPixelSize(14);
  headingFont.setWeight(QFont::Medium);
  _heading->setFont(headingFont);
  _tips = new QLabel(_box);
  _tips->setObjectName(u"networkReasonsTips"_s);
  // Set explicitly because the text is wrapped in markup for its line height.
  _tips->setTextFormat(Qt::RichText);
  QFont tipsFont = _tips->font();
  tipsFont.setPixelSize(14);
  _tips->setFont(tipsFont);
  boxLayout->addWidget(_heading);
  boxLayout->addWidget(_tips);

  // The stretches on both sides leave the box at its own width in the middle; the margins keep it
  // 20 px from the page's edges.
  auto* boxRow = new QHBoxLayout();
  boxRow->setContentsMargins(20, 0, 20, 0);
  boxRow->addStretch(1);
  boxRow->addWidget(_box);
  boxRow->addStretch(1);
  layout->addLayout(boxRow);
  layout->addStretch(1);

  // Created after the column and the box so that it lies above them. The page owns it as its
  // parent.
  new ExceptionDragStrip(this);
  _serviceLink = std::make_shared<ServiceLinkListener>(this);
  // From here on a report can call retranslate(), which writes to all the labels and the box, so
  // they must exist by now.
  vnAddStatusListener(_serviceLink);
  retranslate();
  restyle();
}

void NetworkConnectWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  // restyle() sets style sheets on the children only, so the style changes it causes go to them
  // and do not lead back here.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
  QWidget::changeEvent(event);
}

void NetworkConnectWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  _serviceGone = !getConnectStatus();
  _title->setText(_serviceGone ? texts.serviceDownControlUnavailable() : texts.networkAnomaly());
  // A hidden box takes no room in the layout, so the picture and title move to the middle.
  _box->setVisible(!_serviceGone);
  _heading->setText(texts.mightBe() + u"："_s);
  // Line height 24 on 14 px text.
  QString tips = texts.networkAnomalyTips().toHtmlEscaped();
  // Has to follow the escaping, which would otherwise turn the tag into visible text: "a<b", a
  // line break and "c" become "a&lt;b<br>c".
  tips.replace(u'\n', u"<br>"_s);
  _tips->setText(u"<div style=\"line-height:24px;\">"_s + tips + u"</div>"_s);
}

void NetworkConnectWidget::restyle() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  // The rule names the box because QLabel is a QFrame too: a plain QFrame rule would also draw a
  // border round the two labels inside.
  _box->setStyleSheet(u"QFrame#networkReasonsBox { border: 1px solid %1; border-radius: 6px; }"_s.arg(
      colors.border2.name(QColor::HexArgb)));
  const QString text = u"color: %1;"_s;
  _title->setStyleSheet(text.arg(colors.text1.name(QColor::HexArgb)));
  _heading->setStyleSheet(text.arg(colors.text1.name(QColor::HexArgb)));
  _tips->setStyleSheet(text.arg(colors.text2.name(QColor::HexArgb)));
}
