#pragma once

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

// One column of the hour-and-minute picker: rows of 44 that move only by whole-row steps of its
// owner (wheel notches, clicks) or by drags, the selected row in the middle band.
class CountDownColumn final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 44;
  static constexpr int kVisibleRows = 5;

  CountDownColumn(QStringList labels, QWidget* parent = nullptr);

  int largestIndex() const { return int(_labels.size()) - 1; }
  double offset() const { return _offset; }
  double maxOffset() const { return double(largestIndex()) * kRowHeight; }
  // The row under the middle: offset / 44 rounded half away from zero, within the rows.
  int middleRow() const;
  void jumpTo(int row);
  void setOffset(double offset);
  int visualRow() const { return _visualRow; }
  void setVisualRow(int row);
  void setUnit(const QString& unit, double digitWidth);
  const QStringList& labels() const { return _labels; }
  QRect rowRect(int row) const;
  // The opacity of a row at `distance` rows from the selected one.
  static double rowOpacity(int distance);

  std::function<void(int row)> onRowTap;
  std::function<void(double deltaY)> onWheel;
  std::function<void(double deltaY)> onDragUpdate;
  std::function<void()> onDragEnd;

  QSize sizeHint() const override { return {80, kRowHeight * kVisibleRows}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QStringList _labels;
  double _offset = 0;
  int _visualRow = 0;
  QString _unit;
  double _digitWidth = 0;
  std::optional<QPointF> _pressAt;
  double _lastDragY = 0;
  bool _dragging = false;
};

// Hours 00-23 and minutes 00-59 (optionally after a "never" row) side by side; every committed
// choice is reported as (hour, minute), never as (0, 0).
class CountDownWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int initialHour = 0;
    int initialMinute = 0;
    bool includeNeverOption = false;
    QString neverLabel;  // empty: the app's "Never"
    std::function<void(int hour, int minute)> onChanged;
    std::optional<QColor> textColor;
    std::optional<QString> hourUnitLabel;
    std::optional<QString> minuteUnitLabel;
  };

  explicit CountDownWidget(Options options, QWidget* parent = nullptr);

  // The caller's new initial values; nothing is reported.
  void setInitial(int hour, int minute);

  std::pair<int, int> committed() const { return {_committedHour, _committedMinute}; }
  bool isInitializing() const { return _initializing; }
  bool neverSelected() const;
  CountDownColumn* hourColumn() const { return _hours; }
  CountDownColumn* minuteColumn() const { return _minutes; }

  // Row/value rules, for both columns.
  std::pair<int, int> valueFor(int hourRow, int minuteRow) const;
  int minuteRowFor(int hour, int minute) const;

  static constexpr qint64 kWheelGapMs = 60;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Column { hour, minute };
  void firstJump();
  void onRowTap(Column column, int row);
  void onWheel(Column column, double deltaY);
  void onDragUpdate(Column column, double deltaY);
  void onDragEnd(Column column);
  void commit(Column column, int hourRow, int minuteRow);
  void refreshUnits();
  CountDownColumn* columnOf(Column column) const { return column == Column::hour ? _hours : _minutes; }

  Options _options;
  CountDownColumn* _hours = nullptr;
  CountDownColumn* _minutes = nullptr;
  QWidget* _band = nullptr;
  bool _initializing = true;
  int _committedHour = 0;
  int _committedMinute = 0;
  std::optional<qint64> _lastWheelMs;
  double _digitWidth = 0;
};
