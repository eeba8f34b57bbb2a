#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "bubble_menu_item_model.h"

class PexaSwitch;
class QLabel;
struct RDisplayDetail;

// A small map of how the remote host's displays are arranged, highlighting the display whose
// entry the pointer is over in the screen grid of the same menu (through the model's notifier).
class BubbleMenuItemScreenLayout final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kMapWidth = 200;
  static constexpr double kMapHeight = 120;
  static constexpr int kWidth = 232;

  explicit BubbleMenuItemScreenLayout(std::shared_ptr<BubbleMenuItemModel> model, QWidget* parent = nullptr);
  ~BubbleMenuItemScreenLayout() override;

  // A new set of inputs: follows the new model's notifier when it is another one.
  void setModel(std::shared_ptr<BubbleMenuItemModel> model);

  // The displays' boxes inside the 200 x 120 map, in list order; empty when nothing is drawn.
  static QList<QRectF> boxes(const QList<RDisplayDetail>& displays);
  QList<QRectF> boxes() const;
  std::optional<int> hoveredIndex() const { return _hoveredIndex; }
  QWidget* map() const { return _map; }

  void _onHoverChanged();

 private:
  void listen(const std::shared_ptr<BubbleHoveredValueNotifier>& notifier);
  void rebuild();

  std::shared_ptr<BubbleMenuItemModel> _model;
  std::shared_ptr<BubbleHoveredValueNotifier> _notifier;
  QMetaObject::Connection _connection;
  std::optional<int> _hoveredIndex;
  QWidget* _map = nullptr;
  QWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemScreenLayout)
};

// The row that turns split-screen mode on and off; greyed and fixed while the model is disabled
// (more displays than the mode supports).
class BubbleMenuItemSplitScreenSwitch final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<BubbleMenuItemModel> model;
    std::function<void(bool)> onChanged;
    bool isPcMenu = true;
  };

  explicit BubbleMenuItemSplitScreenSwitch(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItemSplitScreenSwitch() override;

  bool _currentValue() const;
  bool _isSwitchOff() const;
  PexaSwitch* switchWidget() const { return _switch; }
  QLabel* splitLabel() const { return _label; }

 private:
  void rebuild();

  Options _options;
  PexaSwitch* _switch = nullptr;
  QLabel* _label = nullptr;
  QWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemSplitScreenSwitch)
};
