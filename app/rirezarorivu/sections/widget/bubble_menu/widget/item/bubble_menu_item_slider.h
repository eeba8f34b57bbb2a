#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "bubble_menu_item_model.h"

class PexaDefaultValueSlider;
class PexaShapedSlider;
class QLabel;

// A stepped slider with scale labels under it. It shows the model's value whenever it is given
// the model (so a value changed elsewhere moves the thumb) and reports once, when the user lets
// go. A disabled one still draws, faint and with a small halo, and ignores the pointer.
class BubbleMenuItemSegmentSlider final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<BubbleMenuItemModel> model;
    std::function<void(double)> onChanged;
    // The pointer entered or left the tip icon.
    std::function<void()> onTipHover;
  };

  explicit BubbleMenuItemSegmentSlider(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItemSegmentSlider() override;

  // Takes the state from the model again (a new set of inputs).
  void setOptions(Options options);

  bool isDisabledState() const { return _disabled; }
  double minimum() const { return _min; }
  double maximum() const { return _max; }
  int divisions() const { return _divisions; }
  double value() const { return _value; }
  PexaShapedSlider* slider() const { return _slider; }
  // The scale's texts, none without a slider model or labels.
  QWidget* scaleLabels() const { return _labels; }
  QStringList scaleLabelTexts() const;
  QWidget* tipIcon() const { return _tipIcon; }

  // The value of step `position`, and the step of a value.
  double valueAt(int position) const;
  int positionOf(double value) const;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void readModel();
  void rebuild();
  void placeLabels();

  Options _options;
  bool _disabled = false;
  double _min = 0;
  double _max = 10;
  int _divisions = 10;
  double _value = 5;
  QWidget* _content = nullptr;
  PexaShapedSlider* _slider = nullptr;
  QWidget* _labels = nullptr;
  QWidget* _labelsSlot = nullptr;
  QWidget* _tipIcon = nullptr;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemSegmentSlider)
};

// A compact slider of whole numbers from 0 to 100 with a marked default, between its title and
// its value; every change is reported as it happens.
class BubbleMenuItemSlider final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<BubbleMenuItemModel> model;
    std::function<void(int)> onChanged;
    int defaultValue = 32;
  };

  static constexpr int kWidth = 192;

  explicit BubbleMenuItemSlider(Options options, QWidget* parent = nullptr);
  ~BubbleMenuItemSlider() override;

  int value() const;
  PexaDefaultValueSlider* slider() const { return _slider; }
  QLabel* valueText() const { return _valueText; }

 private:
  Options _options;
  PexaDefaultValueSlider* _slider = nullptr;
  QLabel* _valueText = nullptr;

  Q_DISABLE_COPY_MOVE(BubbleMenuItemSlider)
};
