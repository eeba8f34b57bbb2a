#include "change_control_request_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "dialog/alert_dialog_model.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCloseGlyph = 59068;
constexpr double kLineHeight = 14;

QLabel* textLabel(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool medium = false) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  if (medium) font.setWeight(QFont::Medium);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

_PermissionGlyphCheckbox::_PermissionGlyphCheckbox(bool checked, double textScale, QWidget* parent)
    : QWidget(parent), _checked(checked), _textScale(textScale > 0 ? textScale : 1.0) {
  setFixedSize(side(), side());
}

void _PermissionGlyphCheckbox::setChecked(bool checked) {
  if (_checked == checked) return;
  _checked = checked;
  update();
}

int _PermissionGlyphCheckbox::side() const { return int(std::lround(kLineHeight * _textScale)); }

int _PermissionGlyphCheckbox::markSize() const {
  return int(std::lround(std::clamp(kLineHeight * _textScale * 0.58, 8.0, 12.0)));
}

QSize _PermissionGlyphCheckbox::sizeHint() const { return {side(), side()}; }

void _PermissionGlyphCheckbox::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor accent = QColor::fromRgba(kAccent);
  painter.setPen(QPen(_checked ? accent : colors.border3, 1));
  painter.setBrush(_checked ? accent : colors.bg1);
  painter.drawRoundedRect(box, 2, 2);
  if (!_checked) return;
  // The check mark inside a square of markSize() at the centre.
  const double mark = markSize();
  const QPointF origin((width() - mark) / 2.0, (height() - mark) / 2.0);
  QPainterPath check;
  check.moveTo(origin + QPointF(mark * 0.12, mark * 0.52));
  check.lineTo(origin + QPointF(mark * 0.40, mark * 0.80));
  check.lineTo(origin + QPointF(mark * 0.90, mark * 0.22));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, std::max(1.4, mark / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(check);
}

ChangeControlRequestWidget::ChangeControlRequestWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"changeControlRequestWidget"_s);
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  const AppLocalizations& texts = l10n();
  _card = new QWidget(this);
  _card->setObjectName(u"changeControlCard"_s);
  _card->setFixedSize(kCardWidth, kCardHeight);
  auto* column = new QVBoxLayout(_card);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);

  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  auto* logo = new QLabel(_card);
  logo->setObjectName(u"changeControlLogo"_s);
  logo->setFixedSize(20, 20);
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/app_icons/vornic.png"_s)));
  header->addWidget(logo);
  QLabel* title = textLabel(_options.title, 16, colors.text1, _card, true);
  title->setObjectName(u"changeControlTitle"_s);
  title->setTextFormat(Qt::PlainText);
  header->addWidget(title, 1);
  GlyphIcon::Options closeIcon;
  closeIcon.icon = PexaIconData(kCloseGlyph);
  closeIcon.size = 12;
  closeIcon.color = colors.text3;
  _close = new GlyphIcon(std::move(closeIcon), _card);
  _close->setObjectName(u"changeControlClose"_s);
  _close->setCursor(Qt::PointingHandCursor);
  _close->installEventFilter(this);
  header->addWidget(_close);
  column->addLayout(header);
  column->addSpacing(12);

  auto* banner = new QWidget(_card);
  banner->setObjectName(u"changeControlBanner"_s);
  banner->setAutoFillBackground(true);
  QPalette tint = banner->palette();
  tint.setColor(QPalette::Window, colors.warningLight);
  banner->setPalette(tint);
  auto* bannerRow = new QHBoxLayout(banner);
  bannerRow->setContentsMargins(8, 6, 8, 6);
  bannerRow->setSpacing(4);
  GlyphIcon::Options warning;
  warning.icon = IconStyle::warningStyle().icon;
  warning.color = IconStyle::warningStyle().color;
  warning.size = 14;
  bannerRow->addWidget(new GlyphIcon(std::move(warning), banner));
  QLabel* bannerText = textLabel(texts.rdChangeControlInviteBanner(), 12, colors.text2, banner);
  bannerText->setObjectName(u"changeControlBannerText"_s);
  bannerText->setWordWrap(true);
  bannerRow->addWidget(bannerText, 1);
  column->addWidget(banner);
  column->addSpacing(12);

  QLabel* hint = textLabel(texts.rdChangeControlInvitePermissionsHint(), 14, colors.text2, _card);
  hint->setObjectName(u"changeControlHint"_s);
  column->addWidget(hint);
  column->addSpacing(8);
  auto* tiles = new QHBoxLayout();
  tiles->setSpacing(6);
  tiles->addWidget(makeTile(0, texts.rdChangeControlInviteAllowControl()), 1);
  tiles->addWidget(makeTile(1, texts.syncClipboard()), 1);
  tiles->addWidget(makeTile(2, texts.rdChangeControlInviteTransferFiles()), 1);
  column->addLayout(tiles);
  column->addStretch(1);

  auto* footer = new QHBoxLayout();
  footer->setSpacing(12);
  footer->addStretch(1);
  PexaButtonOptions cancel;
  cancel.text = texts.cancel();
  cancel.type = BtnType::border;
  cancel.height = 32;
  cancel.onTap = [this] {
    const std::function<void()> onCancel = _options.onCancel;
    if (onCancel) onCancel();
  };
  _cancel = new PexaButton(std::move(cancel), _card);
  _cancel->setObjectName(u"changeControlCancel"_s);
  footer->addWidget(_cancel);
  PexaButtonOptions next;
  next.text = texts.rdChangeControlInviteContinue();
  next.type = BtnType::primary;
  next.height = 32;
  next.onTap = [this] { _popContinue(); };
  _continue = new PexaButton(std::move(next), _card);
  _continue->setObjectName(u"changeControlContinue"_s);
  footer->addWidget(_continue);
  column->addLayout(footer);
  setMinimumSize(sizeHint());
  resize(sizeHint());
}

QWidget* ChangeControlRequestWidget::makeTile(int index, const QString& label) {
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  auto* tile = new QWidget(_card);
  tile->setObjectName(u"changeControlTile"_s + QString::number(index));
  tile->setCursor(Qt::PointingHandCursor);
  tile->setFixedHeight(36);
  tile->setAttribute(Qt::WA_StyledBackground);
  tile->setStyleSheet(u"#changeControlTile%1 { border: 1px solid %2; border-radius: 6px; }"_s.arg(index).arg(
      colors.border2.name()));
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(6);
  auto* glyph = new _PermissionGlyphCheckbox(true, 1.0, tile);
  glyph->setObjectName(u"changeControlGlyph"_s + QString::number(index));
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(glyph);
  QLabel* text = textLabel(label, 12, colors.text1, tile);
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(text, 1);
  tile->installEventFilter(this);
  _tiles.append(tile);
  _glyphs.append(glyph);
  return tile;
}

void ChangeControlRequestWidget::toggle(int tile) {
  bool* flags[] = {&_allowControl, &_syncClipboard, &_transferFiles};
  if (tile < 0 || tile > 2) return;
  *flags[tile] = !*flags[tile];
  _glyphs.at(tile)->setChecked(*flags[tile]);
}

void ChangeControlRequestWidget::_popContinue() {
  const std::function<void(ChangeControlInviteResult)> onContinue = _options.onContinue;
  if (onContinue) onContinue(currentResult());
}

bool ChangeControlRequestWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == _close) {
      const std::function<void()> onClose = _options.onClose;
      if (onClose) onClose();
      return true;
    }
    const qsizetype tile = _tiles.indexOf(static_cast<QWidget*>(watched));
    if (tile >= 0) {
      toggle(int(tile));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The card with room for its 1-pixel border.
QSize ChangeControlRequestWidget::sizeHint() const { return {kCardWidth + 2, kCardHeight + 2}; }

void ChangeControlRequestWidget::resizeEvent(QResizeEvent* event) {
  _card->move((width() - _card->width()) / 2, (height() - _card->height()) / 2);
  QWidget::resizeEvent(event);
}

void ChangeControlRequestWidget::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(_card->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5);
  painter.setPen(QPen(colors.border2, 1));
  painter.setBrush(colors.bg1);
  painter.drawRoundedRect(card, 8, 8);
}
