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

// The alert dialog's footer in narrow windows: the cancel and sure buttons centred, 10 apart, each
// as wide as the row lets it up to 184 pixels, and the do-not-remind checkbox centred below them.
// State and keyboard focus as PexaAlertDialogFooter.
class AppAlertDialogFooter final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtonMaxWidth = 184;

  struct Options {
    std::optional<QString> cancelText;
    std::optional<QString> sureText;
    BtnType sureBtnType = BtnType::primary;
    std::function<void()> cancelCallback;
    std::function<void()> sureCallback;
    std::optional<QColor> bgColor;
    bool showCancelBtn = true;
    bool showSureBtn = true;
    // None: 16 above and below.
    std::optional<QMargins> padding;
    vn::kit::KitCorners borderRadius;
    bool showDontRemind = false;
    std::optional<QString> dontRemindText;
    bool dontRemindValue = false;
    std::function<void(bool)> onDontRemindChanged;
    bool sureBtnDisabled = false;
    std::optional<BtnThemeColor> sureBtnThemeColor;
    std::optional<BtnThemeColor> cancelBtnThemeColor;
    bool focusSureOnShow = true;
  };

  explicit AppAlertDialogFooter(Options options, QWidget* parent = nullptr);
  ~AppAlertDialogFooter() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  bool dontRemindValue() const { return _dontRemindValue; }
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
  QWidget* _buttonRow = nullptr;
  QWidget* _checkboxRow = nullptr;
  PexaCheckbox* _checkbox = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _sure = nullptr;

  Q_DISABLE_COPY_MOVE(AppAlertDialogFooter)
};
