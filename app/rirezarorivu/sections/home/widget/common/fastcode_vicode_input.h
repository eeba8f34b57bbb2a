#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "navigation_view_model.h"

class FcInputWithNoBorder;
class HomeViewModel;
class QLabel;
class TabEnterBlocker;

// The partner's device ID and verification code in one rounded box: the ID (200 wide) grouped as
// it is typed, a "-" separator (23 wide) and the hidden code (166 wide, at most 8 characters).
// Enter in either field submits (in the code field at most once per 1000 ms); a tapped history
// entry fills both fields after the current frame; the home view model's reset empties them.
class FastcodeVicodeInput final : public QWidget, public IMainNavigationListener {
  Q_OBJECT

 public:
  static constexpr int kFastcodeWidth = 200;
  static constexpr int kSeparatorWidth = 23;
  static constexpr int kVicodeWidth = 166;
  static constexpr int kFieldHeight = 42;
  static constexpr int kRadius = 6;
  // The glow's room around the box.
  static constexpr int kGlow = 2;

  explicit FastcodeVicodeInput(HomeViewModel& vm, QWidget* parent = nullptr);
  ~FastcodeVicodeInput() override;

  // Gets `inputViCode`; the home panels run the connect.
  std::function<void(const QString&)> onSubmit;

  FcInputWithNoBorder* fastcodeInput() const { return _fastcode; }
  FcInputWithNoBorder* vicodeInput() const { return _vicode; }
  QLabel* separator() const { return _separator; }
  // The rounded box inside the glow's room.
  QRect boxRect() const;
  QColor borderColor() const;
  bool isFocused() const { return _isFocused; }
  bool isHovered() const { return _isHovered; }
  void setBoxFocus(bool value);
  void setHover(bool value);
  // Whether either field holds the focus.
  bool fieldHasFocus() const;
  // Gives the ID field the focus after the current frame (entering the home page).
  void focusFastcodeLater();

  void callbackMainNavigatioChange(DestinationHandlerType type) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void onViewModelChanged();
  void onFieldBlur();
  void submitFromVicode();
  void focusAfterVicode();

  QPointer<HomeViewModel> _vm;
  FcInputWithNoBorder* _fastcode = nullptr;
  FcInputWithNoBorder* _vicode = nullptr;
  QLabel* _separator = nullptr;
  TabEnterBlocker* _fastcodeKeys = nullptr;
  TabEnterBlocker* _vicodeKeys = nullptr;
  bool _isFocused = false;
  bool _isHovered = false;
  std::optional<qint64> _lastEnterTime;
};

using FastcodeVicodeInputState = FastcodeVicodeInput;
