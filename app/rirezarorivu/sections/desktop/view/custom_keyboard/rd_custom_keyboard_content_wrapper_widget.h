#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "keyboard_mode_type.h"
#include "rd_keyboard_key_button_model.h"

class RdBackdropCache;
class RdLandscapeKeyboardWidget;
class RdPortraitKeyboardWidget;
class RemoteDesktopVM;

// The frosted area under the tab bar in the drawn modes: three tinted layers of the theme and a
// blur of what lies behind, top corners rounded by 30, holding the desktop keyboard (landscape or
// portrait) or the shortcut list, and sending the keys with the combination logic.
class RdCustomKeyboardContentWrapperWidget final : public QWidget {
  Q_OBJECT

 public:
  RdCustomKeyboardContentWrapperWidget(std::shared_ptr<RemoteDesktopVM> viewModel, bool isPortrait, bool isLargeScreen,
                                       QWidget* parent = nullptr);
  ~RdCustomKeyboardContentWrapperWidget() override;

  // Recomputes the key area for the window and follows the view model.
  void refresh();
  void _handleKeyButtonEvent(const RdKeyboardKeyButtonModel& key, bool isUp);
  bool _handleSelectionChanged(const RdKeyboardKeyButtonModel& key, bool selected);
  QList<RdKeyboardKeyButtonModel> _pressedCombinationKeyVkCodes() const;

  QWidget* content() const { return _content; }
  RdLandscapeKeyboardWidget* landscapeKeyboard() const;
  RdPortraitKeyboardWidget* portraitKeyboard() const;
  // Flat fills instead of the blur (the benchmark's comparison).
  void setBlurEnabled(bool on);
  RdBackdropCache* backdrop() const { return _backdrop; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildContent();

  std::weak_ptr<RemoteDesktopVM> _viewModel;
  bool _isPortrait = false;
  bool _isLargeScreen = false;
  bool _blurEnabled = true;
  std::optional<KeyboardModeType> _builtFor;
  QPointer<QWidget> _content;
  RdBackdropCache* _backdrop = nullptr;

  Q_DISABLE_COPY_MOVE(RdCustomKeyboardContentWrapperWidget)
};
