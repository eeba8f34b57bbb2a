#include "date_picker_select.h"

#include <QtCore/QLocale>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QVBoxLayout>

#include "kit/kit_theme.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "pexa_theme_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kSide = 16;
constexpr int kGlyph = 14;
constexpr int kAbove = 325;

// The calendar glyph: a page with two rings and a header line.
void paintCalendarGlyph(QPainter& painter, const QRectF& box, const QColor& color) {
  painter.save();
  painter.setPen(QPen(color, 1.3));
  painter.setBrush(Qt::NoBrush);
  const QRectF page = box.adjusted(1, 2.5, -1, -0.5);
  painter.drawRoundedRect(page, 1.5, 1.5);
  painter.drawLine(QPointF(page.left(), page.top() + 3.5), QPointF(page.right(), page.top() + 3.5));
  painter.drawLine(QPointF(box.left() + 4, box.top() + 1), QPointF(box.left() + 4, box.top() + 4));
  painter.drawLine(QPointF(box.right() - 4, box.top() + 1), QPointF(box.right() - 4, box.top() + 4));
  painter.restore();
}
// The calendar in the look's colours: its day names and days are the style's own drawing
// otherwise, light whatever the look.
void lookOfCalendar(QCalendarWidget& calendar, const PexaThemeExtension& colors) {
  QPalette look = calendar.palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    look.setColor(group, QPalette::Window, colors.bg2);
    look.setColor(group, QPalette::Base, colors.bg2);
    look.setColor(group, QPalette::AlternateBase, colors.fill1);
    look.setColor(group, QPalette::Button, colors.bg2);
    look.setColor(group, QPalette::ButtonText, colors.text1);
    look.setColor(group, QPalette::WindowText, colors.text1);
    look.setColor(group, QPalette::Text, colors.text1);
    look.setColor(group, QPalette::Highlight, colors.primary);
    look.setColor(group, QPalette::HighlightedText, colors.whiteFixed);
  }
  // Days outside the shown month and days that cannot be picked.
  look.setColor(QPalette::Disabled, QPalette::Text, colors.text4);
  look.setColor(QPalette::Disabled, QPalette::ButtonText, colors.text4);
  look.setColor(QPalette::Disabled, QPalette::Base, colors.bg2);
  look.setColor(QPalette::Disabled, QPalette::Window, colors.bg2);
  calendar.setPalette(look);
  // The month bar keeps the style's highlight band, the look's blue under white names.
  QTextCharFormat days;
  days.setForeground(colors.text1);
  for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) calendar.setWeekdayTextFormat(day, days);
  QTextCharFormat header;
  header.setForeground(colors.text3);
  header.setBackground(colors.bg2);
  calendar.setHeaderTextFormat(header);
}

}  // namespace

DatePickerSelect::DatePickerSelect(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"DatePickerSelect"_s);
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  if (_options.initialDate && _options.initialDate->isValid()) {
    _date = _options.initialDate->date();
    const QTime time = _options.initialDate->time();
    _hours = u"%1"_s.arg(time.hour(), 2, 10, QLatin1Char('0'));
    _minutes = u"%1"_s.arg(time.minute(), 2, 10, QLatin1Char('0'));
    _seconds = u"%1"_s.arg(time.second(), 2, 10, QLatin1Char('0'));
  }
  // The field's text is drawn: its name says what it shows.
  setAccessibleName(label());
}

DatePickerSelect::~DatePickerSelect() {
  if (_menu) qApp->removeEventFilter(this);
}

QString DatePickerSelect::label() const {
  return _date ? _date->toString(u"yyyy-MM-dd"_s) : _options.placeholder;
}

QString DatePickerSelect::reportedText() const {
  const QString time = _hours + u':' + _minutes + u':' + _seconds;
  return label() + u' ' + (time.split(u':').size() == 3 ? time : u"00:00:00"_s);
}

QColor DatePickerSelect::contentColor() const {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  return _date ? colors.text1 : colors.text2;
}

void DatePickerSelect::refresh(std::optional<QDateTime> date) {
  _date = date && date->isValid() ? std::optional<QDate>(date->date()) : std::nullopt;
  setAccessibleName(label());
  update();
}

QSize DatePickerSelect::sizeHint() const { return {160, kHeight}; }

QCalendarWidget* DatePickerSelect::calendar() const {
  return _menu && _menu->widget() ? _menu->widget()->findChild<QCalendarWidget*>() : nullptr;
}

bool DatePickerSelect::isCalendarOpen() const { return _menu && _menu->isInserted(); }

void DatePickerSelect::showDatePickerMenu() {
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(this);
  if (!overlay || isCalendarOpen()) return;
  _menu = std::make_unique<vn::kit::OverlayEntry>([this](QWidget* parent) -> QWidget* {
    auto* box = new QWidget(parent);
    box->setObjectName(u"datePickerMenu"_s);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, vn::kit::theme(this).bg2);
    box->setPalette(palette);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(box);
    calendar->setFixedSize(kCalendarWidth, kCalendarHeight);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Month and day names in the app's language, not the machine's.
    if (const LocalizationScope* scope = LocalizationScope::current()) {
      calendar->setLocale(QLocale(scope->resolvedLocale().toString()));
    }
    lookOfCalendar(*calendar, vn::kit::theme(this));
    if (_date) calendar->setSelectedDate(*_date);
    connect(calendar, &QCalendarWidget::clicked, this, [this](const QDate& day) { pick(day); });
    column->addWidget(calendar);
    return box;
  });
  vn::kit::KitOverlay* host = overlay;
  _menu->setLayout([this, host](const QSize& size, QWidget*) {
    // Above the field: from 325 px over its top-left corner, at most 320 by 320.
    const QPoint topLeft = mapTo(host->host(), QPoint(0, 0));
    QRect box(topLeft.x(), topLeft.y() - kAbove, kCalendarWidth, kCalendarHeight);
    box.moveLeft(qBound(0, box.left(), qMax(0, size.width() - box.width())));
    box.moveTop(qBound(0, box.top(), qMax(0, size.height() - box.height())));
    return box;
  });
  _menu->trackGeometryOf(this);
  _menu->setShadows({vn::kit::KitBoxShadow{QColor::fromRgba(0xCC000000), QPointF(0, 2), 8, 0}}, 4);
  overlay->insert(*_menu);
  qApp->installEventFilter(this);
}

void DatePickerSelect::closeDatePickerMenu() {
  if (!_menu) return;
  qApp->removeEventFilter(this);
  _menu->remove();
}

void DatePickerSelect::pick(const QDate& day) {
  if (_options.onClicked) _options.onClicked();
  const std::optional<QDate> accepted = _date;
  _date = day;
  setAccessibleName(label());
  update();
  const QDateTime reported = QDateTime::fromString(reportedText(), u"yyyy-MM-dd HH:mm:ss"_s);
  const bool taken = !_options.onSelect || _options.onSelect(reported, true);
  if (!taken) {
    _date = accepted;
    setAccessibleName(label());
    update();
  }
}

bool DatePickerSelect::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && isCalendarOpen() && watched->isWidgetType()) {
    auto* target = static_cast<QWidget*>(watched);
    QWidget* box = _menu->widget();
    if (box && (target == box || box->isAncestorOf(target))) {
      if (_options.onClicked) _options.onClicked();
    } else if (target != this) {
      // A press anywhere else closes the calendar, as the tap on a menu's barrier does.
      closeDatePickerMenu();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DatePickerSelect::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) showDatePickerMenu();
}

void DatePickerSelect::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.fill1);
  painter.drawRoundedRect(QRectF(rect()), 4, 4);
  const QColor color = contentColor();
  QFont font = painter.font();
  font.setPixelSize(14);
  painter.setFont(font);
  const QString text = label();
  const int textWidth = qMin(painter.fontMetrics().horizontalAdvance(text) + 2, width() - 2 * kSide - kGlyph - 8);
  const int total = kGlyph + 8 + textWidth;
  const int x = (width() - total) / 2;
  paintCalendarGlyph(painter, QRectF(x, (height() - kGlyph) / 2.0, kGlyph, kGlyph), color);
  painter.setPen(color);
  painter.drawText(QRect(x + kGlyph + 8, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(text, Qt::ElideRight, textWidth));
}
