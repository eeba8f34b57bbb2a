/*
 * Decides the headings of log entries and measures, paints and describes a single entry.
 * headingsFor() compares each time with the one before it, and the flags it returns are carried in
 * a LogEntryLook to the other functions. height() and paint() step down through the same
 * constants, so a change to the layout has to be made in both. The widget at the end wraps these
 * functions around one look that it keeps from construction on.
 */
#include "electric_log_item_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtCore/QLocale>

#include <cmath>

#include "app_localizations.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace log_entry {

namespace {

constexpr int kYearHeight = 24;  // 16 at a line height of 1.5
constexpr int kYearGap = 8;
constexpr int kDateHeight = 32;
constexpr int kDateGap = 6;
constexpr int kRowGap = 8;
constexpr int kRowHeight = 22;
constexpr int kDot = 6;

QFont fontOf(const QWidget* source, double size, QFont::Weight weight) {
  return vn::kit::KitTextLook{.size = size, .color = std::nullopt, .weight = weight, .height = std::nullopt}.font(source);
}

// Pads with a zero to two places: 7 gives "07" and 12 stays "12".
QString twoDigits(int value) { return u"%1"_s.arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString monthLabel(int month, const AppLocalizations& texts) {
  // The table's month text is a counter only in the languages that count months ("12月", "12월");
  // elsewhere it is a word, and "12month" reads as nonsense: those show the locale's short name.
  const QString& language = texts.localeName();
  // The match is exact, so a code outside these four takes the short name. Where months are
  // counted the number is padded, so March starts with "03".
  if (language == u"zh"_s || language == u"zh_TW"_s || language == u"ja"_s || language == u"ko"_s) {
    return twoDigits(month) + texts.month();
  }
  return QLocale(language).monthName(month, QLocale::ShortFormat);
}

// Gives one result per time, in the same order; an empty list gives an empty one. Example: an
// entry of this year followed by two on last year's 31 December gives date only, then year and
// date, then nothing.
QList<Headings> headingsFor(const QList<QDateTime>& times, int currentYear) {
  QList<Headings> out;
  out.reserve(times.size());
  for (qsizetype i = 0; i < times.size(); ++i) {
    const QDate day = times.at(i).date();
    Headings headings;
    if (i == 0) {
      headings.showYear = day.year() != currentYear;
      headings.showDate = true;
    } else {
      const QDate previous = times.at(i - 1).date();
      // An entry of the current year gets no year heading even straight after one of another year;
      // its date heading still marks the change.
      headings.showYear = day.year() != previous.year() && day.year() != currentYear;
      headings.showDate = day != previous;
    }
    out.append(headings);
  }
  return out;
}

// A bare row takes 8 + 22 = 30, a date heading adds 38 and a year heading 32, so an entry with
// both is 100 high.
int height(const LogEntryLook& look) {
  int h = 0;
  if (look.showYear) h += kYearHeight + kYearGap;
  if (look.showDate) h += kDateHeight + kDateGap;
  return h + kRowGap + kRowHeight;
}

// The alarm test comes first, so an alarm keeps the danger colour whatever isOn says.
QColor dotColor(const LogEntryLook& look, const PexaThemeExtension& theme) {
  if (look.isAlarm) return theme.danger;
  if (look.isOn) return QColor(0xFF00B42A);
  return theme.fill4;
}

void paint(QPainter& painter, const QRect& rect, const LogEntryLook& look, const PexaThemeExtension& theme,
           const QWidget* fontSource, const AppLocalizations& texts) {
  // Paired with restore() at the end, so the fonts, pens, brush and hints set here do not leak
  // into what the caller paints next.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  int y = rect.top();
  const int left = rect.left();
  if (look.showYear) {
    painter.setFont(fontOf(fontSource, 16, QFont::Normal));
    painter.setPen(theme.text2);
    painter.drawText(QRect(left, y, rect.width(), kYearHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(look.time.date().year()));
    y += kYearHeight + kYearGap;
  }
  if (look.showDate) {
    // Day and month share the baseline of the row.
    const QFont dayFont = fontOf(fontSource, 28, QFont::Medium);
    const QFont monthFont = fontOf(fontSource, 16, QFont::Normal);
    const QFontMetricsF dayMetrics(dayFont);
    // Centres the day's ascent and descent in the heading. With an ascent of 24 and a descent of 6
    // the baseline is 25 below y, leaving 1 free above and below.
    const double baseline = y + (kDateHeight + dayMetrics.ascent() - dayMetrics.descent()) / 2.0;
    const QString day = twoDigits(look.time.date().day());
    painter.setFont(dayFont);
    painter.setPen(theme.text1);
    painter.drawText(QPointF(left, baseline), day);
    painter.setFont(monthFont);
    painter.drawText(QPointF(left + dayMetrics.horizontalAdvance(day) + 6, baseline),
                     monthLabel(look.time.date().month(), texts));
    y += kDateHeight + kDateGap;
  }
  y += kRowGap;
  const QRect row(left, y, rect.width(), kRowHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dotColor(look, theme));
  // center() works in whole pixels: for a row whose top is 100 it gives 110. The half moves to the
  // middle of that pixel, so the dot spans 107.5 to 113.5.
  painter.drawEllipse(QRectF(left, row.center().y() + 0.5 - kDot / 2.0, kDot, kDot));

  painter.setFont(fontOf(fontSource, 12, QFont::Normal));
  // Measured on the device painted on, so what is measured is what is drawn.
  const QFontMetrics metrics = painter.fontMetrics();
  painter.setPen(theme.text2);
  const QString time = twoDigits(look.time.time().hour()) + u":"_s + twoDigits(look.time.time().minute());
  const int timeWidth = metrics.horizontalAdvance(time);
  // right() is the last pixel inside the rectangle, hence the + 1 that makes the time end flush
  // with the row.
  painter.drawText(QRect(row.right() - timeWidth + 1, row.top(), timeWidth, row.height()),
                   Qt::AlignRight | Qt::AlignVCenter, time);
  // The name gives way first, then the text is cut; a text that fits is drawn whole (an exact-width
  // elision would cut it by rounding).
  const int textLeft = left + kDot + 8;
  // What is left between the dot and the time. In a row 200 wide with a time of 30 this is 200 -
  // 30 - 8 - 14 = 148; a row too narrow gives 0 rather than a negative width.
  const int room = std::max(0, row.right() + 1 - timeWidth - 8 - textLeft);
  // A trimmed text (an alarm's) keeps a little room from the name.
  const int gap = !look.hardwareName.isEmpty() && !look.text.isEmpty() && !look.text.front().isSpace() ? 4 : 0;
  const int textNatural = metrics.horizontalAdvance(look.text);
  const int nameNatural = metrics.horizontalAdvance(look.hardwareName);
  const int textWidth = std::min(room, textNatural);
  // The text takes its width first and the name gets the rest. With room 148, a text of 100 and a
  // gap of 4, a name of 60 is cut to 44; a text that fills the room leaves the name 0.
  const int nameWidth = std::max(0, std::min(room - textWidth - gap, nameNatural));
  const QString name =
      nameNatural <= nameWidth ? look.hardwareName : metrics.elidedText(look.hardwareName, Qt::ElideRight, nameWidth);
  const QString text = textNatural <= textWidth ? look.text : metrics.elidedText(look.text, Qt::ElideRight, textWidth);
  // Not clipping lets a glyph that reaches slightly past its measured width show whole.
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
  painter.drawText(QRect(textLeft, row.top(), nameWidth, row.height()), flags, name);
  painter.drawText(QRect(textLeft + nameWidth + gap, row.top(), textWidth, row.height()), flags, text);
  painter.restore();
}

// Uses the same flags as paint(), so a heading is spoken only where it is drawn. Name and text
// form one part, followed by the time.
QString spokenText(const LogEntryLook& look, const AppLocalizations& texts) {
  QStringList parts;
  if (look.showYear) parts << QString::number(look.time.date().year());
  if (look.showDate) parts << twoDigits(look.time.date().day()) + u" "_s + monthLabel(look.time.date().month(), texts);
  parts << look.hardwareName + look.text
        << twoDigits(look.time.time().hour()) + u":"_s + twoDigits(look.time.time().minute());
  return parts.join(u" · "_s);
}

}  // namespace log_entry

ElectricLogItemWidget::ElectricLogItemWidget(LogEntryLook look, QWidget* parent)
    : QWidget(parent), _look(std::move(look)) {
  setObjectName(u"electricLogItem"_s);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Reads _look, because the parameter has already been moved from. The name is set once, here.
  setAccessibleName(log_entry::spokenText(_look, getLocalizations(this)));
}

QSize ElectricLogItemWidget::sizeHint() const { return {200, log_entry::height(_look)}; }

// Has the same height as sizeHint(), so a layout may narrow the entry but not squeeze its lines.
QSize ElectricLogItemWidget::minimumSizeHint() const { return {60, log_entry::height(_look)}; }

// Theme and texts are looked up at each paint, so a repaint uses the current ones.
void ElectricLogItemWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  log_entry::paint(painter, rect(), _look, PexaThemeFunction::theme(this), this, getLocalizations(this));
}
