/*
 * Builds the painted symbols, labels, top bar, scanning and empty views, rotating hint and
 * tappable card of the Bluetooth scan pages. Labels come from text(), which takes font and colour
 * from the parent's theme, and taps on links and cards run through Tappable::tap() to a callback
 * supplied by the caller. In the rotating hint a timer or setHeld() changes _index or _held, then
 * refresh() compares the resulting message with _shown and starts the slide only when it differs.
 */
#include "smart_device_widgets.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "connecting/custom_progress_bar.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_theme.h"
#include "l10n.h"

using namespace Qt::StringLiterals;

namespace smart_widgets {

namespace {

constexpr QRgb kOrange = 0xFFFF7D00;
constexpr int kBackGlyph = 0xE67E;

}  // namespace

// The parent supplies the theme, and the colour is read once, here. If both flags are set, accent
// wins over secondary; with neither, the label gets the main text colour.
QLabel* text(const QString& words, double size, QWidget* parent, bool medium, bool secondary, bool accent) {
  auto* label = new QLabel(words, parent);
  label->setFont(vn::kit::font(parent, size, medium ? QFont::Medium : QFont::Normal));
  const PexaThemeExtension& theme = vn::kit::theme(parent);
  const QColor color = accent ? theme.primary : (secondary ? theme.text2 : theme.text1);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

TextWithLink::TextWithLink(const QString& words, const QString& link, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  _text = text(words, 12, this, false, true);
  _text->setObjectName(u"scanHintText"_s);
  _link = text(link, 12, this, false, false, true);
  _link->setObjectName(u"scanHintLink"_s);
  _link->setCursor(Qt::PointingHandCursor);
  _link->setAccessibleName(link);
  // The link label is moved inside a Tappable, which does the tap and keyboard handling. A plain
  // QLabel doesn't consume mouse releases, so a click on the words travels up to this parent.
  auto* linkTap = new Tappable(std::move(onTap), this);
  linkTap->setObjectName(u"scanHintLinkTap"_s);
  auto* linkBox = new QHBoxLayout(linkTap);
  linkBox->setContentsMargins(0, 0, 0, 0);
  _link->setParent(linkTap);
  linkBox->addWidget(_link);
  linkTap->setCursor(Qt::PointingHandCursor);
  linkTap->setAccessibleName(link);
  row->addWidget(_text);
  row->addWidget(linkTap);
  // The stretch takes the spare width, which keeps the link directly behind the text.
  row->addStretch(1);
}

BluetoothBadge::BluetoothBadge(int diameter, QColor ground, QWidget* parent) : QWidget(parent), _ground(ground) {
  setFixedSize(diameter, diameter);
}

void BluetoothBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(_ground);
  painter.drawEllipse(QRectF(rect()));
  // The rune: a spine with two crossing arrow heads.
  const double w = width();
  const double h = height();
  const double cx = w / 2;
  const double top = h * 0.24;
  const double bottom = h * 0.76;
  const double reach = w * 0.14;
  // One unbroken stroke: upper left to lower right, bottom of the spine, up to its top, upper
  // right, lower left. For a 32 px badge the spine runs from y 7.68 to 24.32 and the arms reach
  // 4.48 px to either side of x 16.
  QPainterPath rune;
  rune.moveTo(cx - reach, h * 0.37);
  rune.lineTo(cx + reach, h * 0.63);
  rune.lineTo(cx, bottom);
  rune.lineTo(cx, top);
  rune.lineTo(cx + reach, h * 0.37);
  rune.lineTo(cx - reach, h * 0.63);
  // The stroke is a sixteenth of the width, 2 px at 32, and doesn't go below 1.5 px, so badges
  // under 24 px keep a visible rune.
  QPen pen(Qt::white, std::max(1.5, w / 16));
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(rune);
}

LightSymbol::LightSymbol(int size, QColor color, QWidget* parent) : QWidget(parent), _color(color) {
  setFixedSize(size, size);
}

void LightSymbol::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // QRectF gives the true middle, 14 for a 28 px widget; the integer QRect::center() would give 13
  // and shift the drawing.
  const QPointF centre = QRectF(rect()).center();
  const double r = width() * 0.22;
  painter.setPen(Qt::NoPen);
  painter.setBrush(_color);
  painter.drawEllipse(centre, r, r);
  QPen pen(_color, std::max(1.0, width() / 14.0));
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // Eight rays, 45 degrees apart. At 28 px the disc has radius 6.16 and a ray runs from 8.4 to
  // 12.88 px from the centre; the pen is 2 px wide, so its round cap ends at 13.88, just inside
  // the edge at 14.
  for (int i = 0; i < 8; ++i) {
    const double angle = i * M_PI / 4;
    const QPointF dir(std::cos(angle), std::sin(angle));
    painter.drawLine(centre + dir * (r + width() * 0.08), centre + dir * (width() * 0.46));
  }
}

ForwardArrow::ForwardArrow(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

void ForwardArrow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(vn::kit::theme(this).text3, 1.6);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  // These points are absolute and belong to the fixed 16 by 16 size; the tip at y 8 is midway
  // between the ends at 3.5 and 12.5.
  painter.drawPolyline(QList<QPointF>{{6, 3.5}, {10.5, 8}, {6, 12.5}});
}

Tappable::Tappable(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  // Focus comes by Tab only, so a click doesn't move the keyboard focus here.
  setFocusPolicy(Qt::TabFocus);
}

void Tappable::tap() {
  if (_onTap) _onTap();
}

// The tap fires on release, and only inside the widget, so dragging off before letting go cancels
// it. The event is accepted before the callback runs, and nothing here touches the widget or the
// event after it, since the callback may rebuild the page.
void Tappable::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    tap();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void Tappable::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    tap();
    return;
  }
  QWidget::keyPressEvent(event);
}

// QTextLayout finds the line breaks; lines before the last allowed one are kept without their
// trailing break space. With lines = 2, the first pass keeps line one and sets start to its end,
// and the second elides all the remaining words into one line and stops. With lines = 1 the whole
// text is elided at once. Text that fits comes back without an ellipsis.
QString elidedLines(const QString& words, const QFont& font, int width, int lines) {
  QTextLayout layout(words, font);
  layout.beginLayout();
  QStringList kept;
  int start = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (static_cast<int>(kept.size()) == lines - 1) {
      kept << QFontMetrics(font).elidedText(words.mid(start), Qt::ElideRight, width);
      break;
    }
    kept << words.mid(line.textStart(), line.textLength()).trimmed();
    start = line.textStart() + line.textLength();
  }
  layout.endLayout();
  return kept.join(u'\n');
}

ElidedLabel::ElidedLabel(const QString& words, int lines, QWidget* parent)
    : QLabel(parent), _full(words), _lines(lines) {
  setAccessibleName(words);
}

// The text is cut anew from _full at each resize, so widening the label brings words back. Before
// the first resize the label shows nothing, while its accessible name already holds the whole
// text. The width is kept at 1 or more for the layout.
void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  setText(elidedLines(_full, font(), std::max(1, width()), _lines));
}

QWidget* appBar(const QString& title, std::function<void()> onBack, QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(u"smartAppBar"_s);
  bar->setFixedHeight(56);
  auto* line = new QHBoxLayout(bar);
  line->setContentsMargins(8, 0, 8, 0);
  auto* back = new PexaIconButton(
      {.icon = new GlyphIcon({.icon = PexaIconData(kBackGlyph),
                              .size = 20,
                              .themeColor = [](const PexaThemeExtension& colors) { return colors.text1; }}),
       .size = 40,
       .onTap = std::move(onBack)},
      bar);
  back->setObjectName(u"smartAppBarBack"_s);
  back->setAccessibleName(l10n().goBack());
  QLabel* head = text(title, 16, bar, true);
  head->setObjectName(u"smartAppBarTitle"_s);
  head->setAlignment(Qt::AlignCenter);
  // An empty box as wide as the back button, so that the title is centred on the bar and not on
  // the space right of the arrow.
  auto* balance = new QWidget(bar);
  balance->setFixedSize(40, 40);
  line->addWidget(back);
  line->addWidget(head, 1);
  line->addWidget(balance);
  return bar;
}

QWidget* scanningIndicator(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(u"smartScanning"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addStretch(1);
  column->addWidget(new CustomProgressBar(CustomProgressBar::Options{40}, box), 0, Qt::AlignHCenter);
  QLabel* label = text(l10n().scanningInProgress(), 12, box, false, true);
  label->setObjectName(u"smartScanningText"_s);
  column->addWidget(label, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return box;
}

QWidget* emptyView(std::function<void()> onRescan, QWidget* parent) {
  const AppLocalizations& texts = l10n();
  auto* box = new QWidget(parent);
  box->setObjectName(u"smartScanEmpty"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addStretch(1);
  column->addWidget(new BluetoothBadge(32, QColor::fromRgba(kOrange), box), 0, Qt::AlignHCenter);
  auto* line = new TextWithLink(texts.noFoundNearDevice(), texts.reload(), std::move(onRescan), box);
  line->setObjectName(u"smartScanRescan"_s);
  line->layout()->setAlignment(Qt::AlignHCenter);
  // The alignment keeps the line at its preferred width, so its inner stretch gets no spare room
  // and text and link sit centred together.
  column->addWidget(line, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return box;
}

}  // namespace smart_widgets

// ---- the rotating hint ----

ScanScrollText::ScanScrollText(QStringList messages, bool held, std::function<void()> onLink, QWidget* parent)
    : QWidget(parent), _messages(std::move(messages)), _held(held) {
  setObjectName(u"scanScrollText"_s);
  // At least one entry must exist: first(), at(_index) and the modulo by the list's size all
  // depend on it.
  if (_messages.isEmpty()) _messages << QString();
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  _line = new smart_widgets::TextWithLink(_messages.first(), l10n().noDeviceDetected(), std::move(onLink), this);
  box->addWidget(_line);
  _shown = _messages.first();
  _timer = new QTimer(this);
  _timer->setInterval(kTurnMs);
  // With three messages the index goes 0, 1, 2, 0. With one it stays 0, and refresh() finds
  // nothing to do.
  connect(_timer, &QTimer::timeout, this, [this] {
    _index = (_index + 1) % static_cast<int>(_messages.size());
    refresh();
  });
  auto* fade = new QGraphicsOpacityEffect(_line->textLabel());
  fade->setOpacity(1);
  _line->textLabel()->setGraphicsEffect(fade);
  _slide = new QVariantAnimation(this);
  _slide->setDuration(kSlideMs);
  _slide->setStartValue(0.0);
  _slide->setEndValue(1.0);
  // The label's top margin shrinks as the opacity grows: for a 20 px label it is 6 px at t = 0, 3
  // px at 0.5 and 0 at the end. The effect is owned by the label it is set on.
  connect(_slide, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant& value) {
    const double t = value.toDouble();
    fade->setOpacity(t);
    // Slides up from 0.3 of its height below.
    _line->textLabel()->setContentsMargins(0, static_cast<int>(0.3 * _line->textLabel()->height() * (1 - t)), 0, 0);
  });
  if (!_held) startTimer();
}

ScanScrollText::~ScanScrollText() { _timer->stop(); }

bool ScanScrollText::isTurning() const { return _timer->isActive(); }

QString ScanScrollText::shownMessage() const { return _held ? _messages.first() : _messages.at(_index); }

// Holding goes back to the first message and slides it in if another was showing. Releasing starts
// from index 0 with a full interval, so the first message stays for 5 s more before the second
// appears.
void ScanScrollText::setHeld(bool held) {
  if (held == _held) return;
  _held = held;
  if (_held) {
    _timer->stop();
    _index = 0;
  } else {
    startTimer();
  }
  refresh();
}

void ScanScrollText::startTimer() {
  _timer->stop();
  _timer->start();
}

void ScanScrollText::refresh() {
  const QString next = shownMessage();
  if (next == _shown) return;
  _shown = next;
  _line->textLabel()->setText(next);
  // start() does nothing on an animation that is already running, so it is stopped first to begin
  // again from 0.
  _slide->stop();
  _slide->start();
}

// ---- the permission and adapter card ----

_BluetoothCard::_BluetoothCard(const QString& title, const QString& subtitle, std::function<void()> onTap,
                               QWidget* parent)
    : Tappable(std::move(onTap), parent) {
  setAccessibleName(title);
  setFixedHeight(64);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  row->addWidget(new smart_widgets::BluetoothBadge(36, vn::kit::theme(this).primary, this));
  auto* column = new QVBoxLayout();
  column->setSpacing(2);
  QLabel* head = smart_widgets::text(title, 14, this, true);
  head->setObjectName(u"bluetoothCardTitle"_s);
  QLabel* sub = smart_widgets::text(subtitle, 12, this, false, true);
  sub->setObjectName(u"bluetoothCardSubtitle"_s);
  column->addWidget(head);
  column->addWidget(sub);
  // The stretch factor gives the texts all spare width and pushes the arrow to the right edge.
  row->addLayout(column, 1);
  row->addWidget(new smart_widgets::ForwardArrow(this));
}

void _BluetoothCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(vn::kit::theme(this).fill1);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
