#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "button/pexa_button_options.h"
#include "kit/kit_corners.h"

class PexaButton;
class PexaCheckbox;

// The alert dialog's desktop footer: a fixed-height row with the do-not-remind checkbox at the
// left and the cancel and sure buttons, sized to their labels and 8 apart, at the right end.
//
// The checkbox's value is the footer's own: it starts from dontRemindValue and then follows the
// user's toggles only. The sure button takes the keyboard focus once, when the footer is first
// shown (the dialog opens), so Enter confirms right away; rebuilding the footer with new options
// never takes the focus from a field the user is typing in.
class PexaAlertDialogFooter final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QString> cancelText;
    std::optional<QString> sureText;
    BtnType cancelBtnType = BtnType::general;
    BtnType sureBtnType = BtnType::primary;
    std::function<void()> cancelCallback;
    std::function<void()> sureCallback;
    std::optional<QColor> bgColor;
    bool showCancelBtn = true;
    bool showSureBtn = true;
    std::optional<QMargins> padding;
    double height = 64;
    vn::kit::KitCorners borderRadius;
    bool showDontRemind = false;
    std::optional<QString> dontRemindText;
    bool dontRemindValue = false;
    std::function<void(bool)> onDontRemindChanged;
    bool sureBtnDisabled = false;
    std::optional<BtnThemeColor> sureBtnThemeColor;
    std::optional<BtnThemeColor> cancelBtnThemeColor;
    // Whether the first show focuses the sure button (a dialog that replaces its footer passes
    // false for the new one).
    bool focusSureOnShow = true;
  };

  explicit PexaAlertDialogFooter(Options options, QWidget* parent = nullptr);
  ~PexaAlertDialogFooter() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  bool dontRemindValue() const { return _dontRemindValue; }
  // Each is none while not shown.
  PexaButton* cancelButton() const { return _cancel; }
  PexaButton* sureButton() const { return _sure; }
  PexaCheckbox* checkbox() const { return _checkbox; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void apply();
  void toggleDontRemind();

  Options _options;
  bool _dontRemindValue = false;
  bool _focusAsked = false;
  PexaCheckbox* _checkbox = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _sure = nullptr;

  Q_DISABLE_COPY_MOVE(PexaAlertDialogFooter)
};
