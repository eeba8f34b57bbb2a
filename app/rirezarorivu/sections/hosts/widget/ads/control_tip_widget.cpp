#include "control_tip_widget.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "device_ad_services.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HelpLink final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    DeviceAdServices::instance().track(u"顶部搜索"_s, u"搜索结果"_s, u"帮助反馈"_s);
    openHelpDeskFeedback();
  }
};

QString colourName(QRgb rgb) { return QColor::fromRgba(rgb).name(); }

}  // namespace

ControlTipWidget::ControlTipWidget(bool hintsHidden, QWidget* parent) : QWidget(parent), _hintsHidden(hintsHidden) {
  setObjectName(u"controlTipWidget"_s);
  new QHBoxLayout(this);
  followWindow();
  rebuild();
}

QList<ControlTipItem> ControlTipWidget::items() const {
  const AppLocalizations& texts = getLocalizations(this);
  return {{59156, texts.seachControlTipMoveCursor()},
          {59157, texts.seachControlTipConfirmResult()},
          {59155, texts.seachControlTipQuitSearch()},
          {59154, texts.seachControlTipChangeType()}};
}

void ControlTipWidget::followWindow() {
  QWidget* top = window();
  if (top == _watched) return;
  if (_watched) _watched->removeEventFilter(this);
  _watched = top;
  if (_watched && _watched != this) _watched->installEventFilter(this);
}

void ControlTipWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  followWindow();
  rebuild();
}

bool ControlTipWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _watched && event->type() == QEvent::Resize) rebuild();
  return QWidget::eventFilter(watched, event);
}

void ControlTipWidget::rebuild() {
  const QWidget* top = window();
  const bool compact = top != nullptr && top->width() <= kCompactWindowWidth;
  if (_built && compact == _compact) return;
  _built = true;
  _compact = compact;
  auto* row = static_cast<QHBoxLayout*>(layout());
  while (QLayoutItem* item = row->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  _hintLabels.clear();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addStretch(1);
  const QString grey = colourName(kHintColour);
  if (!_hintsHidden) {
    PexaIconFonts::ensureLoaded();
    const QList<ControlTipItem> hints = items();
    for (int i = 0; i < hints.size(); ++i) {
      const char32_t code = static_cast<char32_t>(hints[i].glyph);
      auto* glyph = new QLabel(QString::fromUcs4(&code, 1), this);
      glyph->setObjectName(u"controlTipGlyph"_s);
      glyph->setFont(PexaIconFonts::font(compact ? 14 : 16));
      glyph->setStyleSheet(u"color: %1;"_s.arg(grey));
      row->addWidget(glyph);
      row->addSpacing(compact ? 1 : 4);
      auto* text = new QLabel(hints[i].text, this);
      text->setObjectName(u"controlTipText"_s);
      QFont font = text->font();
      font.setPixelSize(12);
      text->setFont(font);
      text->setStyleSheet(u"color: %1;"_s.arg(grey));
      row->addWidget(text);
      row->addSpacing(i + 1 < hints.size() ? (compact ? 5 : 20) : (compact ? 5 : 20));
      _hintLabels << glyph << text;
    }
  }
  _link = new HelpLink(getLocalizations(this).searchErrorTHelpTip(), this);
  _link->setObjectName(u"controlTipHelpLink"_s);
  QFont font = _link->font();
  font.setPixelSize(12);
  _link->setFont(font);
  _link->setStyleSheet(u"color: %1;"_s.arg(colourName(kLinkColour)));
  _link->setCursor(Qt::PointingHandCursor);
  row->addWidget(_link);
  row->addStretch(1);
}
