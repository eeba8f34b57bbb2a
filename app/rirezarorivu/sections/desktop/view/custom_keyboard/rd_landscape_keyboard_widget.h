#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "keyboard_display_config_model.h"
#include "rd_keyboard_key_button_model.h"

class RdKeyboardKeyButtonWidget;

// How the drawn keys serve: sending key events, or picking keys of a new shortcut.
enum class RdKeyboardInputMode { keyPress, shortcutSelection };
QString rdKeyboardInputModeText(RdKeyboardInputMode mode);

// What one key of a drawn keyboard may do now.
struct RdKeyFlags {
  bool enabled = true;
  bool selectable = false;
  bool isSelected = false;
};

// The whole desktop keyboard at once: rows share the key area's height and each row's keys its
// width, in integer shares of the weights; keys lay their faces out side by side once the key
// area is flatter than the widest ratio.
class RdLandscapeKeyboardWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool largeScreen = false;
    std::function<void(const RdKeyboardKeyButtonModel&)> onKeyDown;  // also every repeat
    std::function<void(const RdKeyboardKeyButtonModel&)> onKeyUp;
    QList<RdKeyboardRowModel> rows;
    RdKeyboardInputMode inputMode = RdKeyboardInputMode::keyPress;
    QColor selectedBackgroundColor;
    std::optional<QColor> backgroundColor;
    QColor selectedForegroundColor;
    QColor foregroundColor;
    bool enableLongPressRepeat = false;
    std::function<bool(const RdKeyboardKeyButtonModel&, bool)> onSelectionChanged;
    // The per-key flags of the input mode.
    std::function<RdKeyFlags(const RdKeyboardKeyButtonModel&)> keyFlags;
    double keysHeight = 0;
    double topPadding = 0;
    double bottomPadding = 0;
    double windowWidth = 0;
  };

  // The flex shares of the rows (a row without a height weighs 1) and of one row's slots (a key
  // without a width and a gap weigh 0; 1000 each when nothing weighs).
  static QList<int> rowShares(const QList<RdKeyboardRowModel>& rows);
  static QList<int> keyShares(const RdKeyboardRowModel& row);
  // Side by side once the window is wider for its key area than 1133/310 (always at height 0).
  static KeyboardLayoutDirection directionFor(double windowWidth, double keysHeight);

  explicit RdLandscapeKeyboardWidget(Options options, QWidget* parent = nullptr);
  ~RdLandscapeKeyboardWidget() override;

  // The owner's rebuild: same rows, new flags and sizes.
  void setOptions(Options options);
  const Options& options() const { return _options; }
  KeyboardLayoutDirection layoutDirection() const { return _direction; }
  const QList<QList<RdKeyboardKeyButtonWidget*>>& keyWidgets() const { return _keys; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildKeys();
  void refreshKeys();
  void place();
  void rebuildKey(RdKeyboardKeyButtonWidget* widget, const RdKeyboardKeyButtonModel& key);

  Options _options;
  KeyboardLayoutDirection _direction = KeyboardLayoutDirection::vertical;
  QList<QList<RdKeyboardKeyButtonWidget*>> _keys;

  Q_DISABLE_COPY_MOVE(RdLandscapeKeyboardWidget)
};
