#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class QGridLayout;
class QScrollArea;

// One display of the screen picker: a rounded card with the display picture and its title, a
// round mark at the top-right; the chosen one blue-bordered with a light blue fill.
class _ProjectionScreenItem final : public QWidget {
  Q_OBJECT

 public:
  _ProjectionScreenItem(QString title, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

  const QString& title() const { return _title; }
  bool selected() const { return _selected; }
  void setSelected(bool selected);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString _title;
  bool _selected = false;
  std::function<void()> _onTap;

  Q_DISABLE_COPY_MOVE(_ProjectionScreenItem)
};

// The picker's grid: three columns 12 apart, items 1.13 times as wide as high, two rows high for
// up to three displays and at most three rows, scrolling with a visible bar beyond nine.
class ProjectionScreenWidget final : public QWidget {
  Q_OBJECT

 public:
  ProjectionScreenWidget(QStringList titles, int selectedIndex, std::function<void(int)> onSelected,
                         QWidget* parent = nullptr);

  int selectedIndex() const { return _selected; }
  void setSelectedIndex(int index);
  const QList<_ProjectionScreenItem*>& items() const { return _items; }
  QScrollArea* scrollArea() const { return _scroll; }
  // The grid's height for `count` items within `maxWidth`.
  static int gridHeight(int count, double maxWidth);
  static int _visibleRowsFor(int count);

  static constexpr int kColumns = 3;
  static constexpr int kSpacing = 12;
  static constexpr int kRightInset = 20;
  static constexpr double kAspect = 1.13;
  // The picker's body width: the dialog's 600 less its insets.
  static constexpr double kDefaultWidth = 572;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutItems();

  QStringList _titles;
  int _selected = 0;
  std::function<void(int)> _onSelected;
  QScrollArea* _scroll = nullptr;
  QWidget* _grid = nullptr;
  QList<_ProjectionScreenItem*> _items;

  Q_DISABLE_COPY_MOVE(ProjectionScreenWidget)
};
