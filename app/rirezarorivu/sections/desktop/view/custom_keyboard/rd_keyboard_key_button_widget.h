#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "rd_keyboard_key_button_model.h"

#include "rd_tappable_item_widget.h"

class LongPressRepeatController;
class RdKeyboardDisplayContentWidget;

// One key of the custom keyboard: its face for the session host's platform (read from the
// nearest RdKeyboardHostScope), a press and a release for its owner, the press repeated while
// held when asked, and in selection mode a selected state the owner agrees to instead. The key
// sends nothing itself.
class RdKeyboardKeyButtonWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    RdKeyboardKeyButtonModel buttonModel;
    bool enabled = true;
    std::function<void()> onPressed;  // also every repeat
    std::function<void()> onReleased;
    bool selectable = false;
    bool isSelected = false;
    std::function<bool(bool selected)> onSelectionChange;
    std::optional<QMargins> margin;  // 2 left and right, 4 above and below when none
    std::optional<KeyboardLayoutDirection> layoutDirection;
    std::optional<double> fontSize;
    std::optional<QColor> selectedBackgroundColor;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> selectedForegroundColor;
    std::optional<QColor> foregroundColor;
    bool enableLongPressRepeat = false;
    qint64 repeatDelayMs = 500;
    qint64 repeatIntervalMs = 50;
  };

  static constexpr QRgb kPressedColor = 0xFF5991F7;

  explicit RdKeyboardKeyButtonWidget(Options options, QWidget* parent = nullptr);
  // Stops a running repeat.
  ~RdKeyboardKeyButtonWidget() override;

  // The owner's rebuild; a new `isSelected` is taken.
  void setOptions(Options options);
  const Options& options() const { return _options; }
  bool isSelected() const { return _isSelected; }
  bool isRepeating() const;
  RdTappableItemWidget* item() const { return _item; }
  RdKeyboardDisplayContentWidget* face() const { return _face; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  RdTappableItemWidget::Options itemOptions();
  void rebuild();
  void refreshFace();
  void press();
  void release();

  Options _options;
  bool _isSelected = false;
  std::unique_ptr<LongPressRepeatController> _longPressRepeatController;
  RdKeyboardDisplayContentWidget* _face = nullptr;
  RdTappableItemWidget* _item = nullptr;

  Q_DISABLE_COPY_MOVE(RdKeyboardKeyButtonWidget)
};
