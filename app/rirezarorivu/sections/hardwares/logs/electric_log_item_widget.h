#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class AppLocalizations;
class QPainter;
struct PexaThemeExtension;

// What one log entry shows: its optional year and day headings, then a dot, the device name and
// the entry text, and the time at the right.
struct LogEntryLook {
  QDateTime time;  // local
  QString hardwareName;
  QString text;
  bool isOn = false;
  bool showYear = false;
  bool showDate = false;
  bool isAlarm = false;
};

namespace log_entry {

struct Headings {
  bool showYear = false;
  bool showDate = false;
};

// The headings of each entry of a list in the order shown: a year above the first entry of a year
// other than `currentYear`, and a day above the first entry of each day.
QList<Headings> headingsFor(const QList<QDateTime>& times, int currentYear);

// The height of the entry's column (headings and row), without any space above it.
int height(const LogEntryLook& look);
// The dot's colour: danger for an alarm, green for an entry switched on, else a light neutral fill.
QColor dotColor(const LogEntryLook& look, const PexaThemeExtension& theme);
// Paints the column into `rect`, whose top is the top of the first heading.
void paint(QPainter& painter, const QRect& rect, const LogEntryLook& look, const PexaThemeExtension& theme,
           const QWidget* fontSource, const AppLocalizations& texts);
// The text a reader hears for the entry.
QString spokenText(const LogEntryLook& look, const AppLocalizations& texts);
// The month beside the day: "12月" where months are counted, the locale's short name ("Dec") elsewhere.
QString monthLabel(int month, const AppLocalizations& texts);

}  // namespace log_entry

// One entry drawn on its own, as the previews show it.
class ElectricLogItemWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ElectricLogItemWidget(LogEntryLook look, QWidget* parent = nullptr);

  const LogEntryLook& look() const { return _look; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LogEntryLook _look;
};
