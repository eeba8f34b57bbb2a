#pragma once

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCalendarWidget;

namespace vn::kit {
class OverlayEntry;
}

// One date field of the filter panel: the picked day or its placeholder, and a month calendar
// that opens above it. The field keeps its time of day for its whole life; picking a day reports
// the day at that time.
class DatePickerSelect final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 38;
  static constexpr int kCalendarWidth = 320;
  static constexpr int kCalendarHeight = 300;

  struct Options {
    std::optional<QDateTime> initialDate;
    QString placeholder;
    // The reported date-time and whether the calendar is to close; answers whether the day was
    // taken (a refused day puts the field back on its accepted day).
    std::function<bool(const QDateTime&, bool close)> onSelect;
    // Any touch of the calendar.
    std::function<void()> onClicked;
  };

  explicit DatePickerSelect(Options options, QWidget* parent = nullptr);
  ~DatePickerSelect() override;

  const std::optional<QDate>& date() const { return _date; }
  QString label() const;
  // The label, a blank and the time of day; the placeholder when no day is shown.
  QString reportedText() const;
  QColor contentColor() const;

  void refresh(std::optional<QDateTime> date);
  void showDatePickerMenu();
  void closeDatePickerMenu();
  bool isCalendarOpen() const;
  QCalendarWidget* calendar() const;
  // Picks `day` as a click on the calendar does.
  void pick(const QDate& day);

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  std::optional<QDate> _date;
  QString _hours = QStringLiteral("00");
  QString _minutes = QStringLiteral("00");
  QString _seconds = QStringLiteral("00");
  std::unique_ptr<vn::kit::OverlayEntry> _menu;

  Q_DISABLE_COPY_MOVE(DatePickerSelect)
};
