#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

// A flat vertical wheel of text rows with the selected row in the middle. With step scrolling the
// wheel moves one whole row per mouse-wheel notch or drag step (100 ms, ease in and out) instead of
// scrolling freely. The selected row lives here; the owner learns it through onChanged.
class PexaWheelScrollPicker final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 44;

  struct Options {
    QStringList items;
    int initialIndex = 0;
    bool useStepScroll = true;
    std::function<void(int index)> onChanged;
    QColor textColor;
    // An even count is raised to the next odd one.
    int visibleCount = 5;
    QString itemSuffix;
    QString selectedSuffix;
    Qt::Alignment textAlign = Qt::AlignLeft;
  };

  explicit PexaWheelScrollPicker(Options options, QWidget* parent = nullptr);
  ~PexaWheelScrollPicker() override;

  static int oddCount(int count) { return count % 2 == 0 ? count + 1 : count; }
  // 1 for the selected row, less by 0.8 per half the visible rows away, never below 0.2.
  static double rowOpacity(int distance, int visibleCount);

  int selectedIndex() const { return _selected; }
  double offset() const { return _offset; }
  int visibleCount() const { return oddCount(_options.visibleCount); }
  QString rowText(int index) const;
  // The widest row and 32 (the measured width; centred wheels take what they are given).
  int measuredWidth() const;
  bool isAnimating() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void animateTo(double offset);
  void setOffset(double offset);
  double maxOffset() const { return double(std::max<qsizetype>(_options.items.size() - 1, 0)) * kRowHeight; }

  Options _options;
  int _selected = 0;
  double _offset = 0;
  QVariantAnimation* _animation = nullptr;
  std::optional<double> _lastDragY;

  Q_DISABLE_COPY_MOVE(PexaWheelScrollPicker)
};

// Frames one or more wheels side by side and draws the two lines around the selected row.
class PexaWheelScrollPickerPanel final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int visibleCount = 5;
    QColor dividerColor;
    // Taken over.
    QWidget* child = nullptr;
  };

  explicit PexaWheelScrollPickerPanel(Options options, QWidget* parent = nullptr);

  // The tops of the two lines, from the panel's top.
  std::pair<int, int> dividerPositions() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;

  Q_DISABLE_COPY_MOVE(PexaWheelScrollPickerPanel)
};
