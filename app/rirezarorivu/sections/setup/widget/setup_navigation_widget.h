#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "setup_navigation_view_model.h"

class GlyphIcon;
class QLabel;
class QVBoxLayout;

// One entry of the settings navigation: icon and title on a rounded row, marked when selected or
// under the pointer. A tap calls `onTap`.
class SetupNavigationItem final : public QWidget {
  Q_OBJECT

 public:
  SetupNavigationItem(SetupNavigationModel entry, std::function<void()> onTap, bool selected, QWidget* parent = nullptr);

  SetupNavigationHandlerType type() const { return _entry.type; }
  bool isSelected() const { return _selected; }
  void setSelected(bool selected);
  bool isHovered() const { return _hovered; }
  QString title() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refresh();

  SetupNavigationModel _entry;
  std::function<void()> _onTap;
  bool _selected;
  bool _hovered = false;
  GlyphIcon* _icon = nullptr;
  QLabel* _title = nullptr;
};

// The settings page's navigation column: the heading and one item per listed entry of `model`,
// rebuilt whenever the model changes. A tap reports the page through `onSelect` and sends the
// page's analytics action.
class SetupNavigationWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 240;

  SetupNavigationWidget(SetupNavigationViewModel& model, std::function<void(SetupNavigationHandlerType)> onSelect,
                        QWidget* parent = nullptr);

  QList<SetupNavigationItem*> items() const;
  QLabel* heading() const { return _heading; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();

  SetupNavigationViewModel& _model;
  std::function<void(SetupNavigationHandlerType)> _onSelect;
  QLabel* _heading = nullptr;
  QWidget* _list = nullptr;
  QVBoxLayout* _listLayout = nullptr;
  QList<SetupNavigationItem*> _items;
};
