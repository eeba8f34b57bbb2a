#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "time_source.h"

class PexaAlertDialogFooter;

enum class UbzBottomBtnClickType { left, right, leftTimeOut, rightTimeOut };

// The one- or two-button row of a notice window, each label optionally counting down the seconds
// until the window answers by itself. Presses made with a remote controller's mouse are dropped
// when the row asks for the local mouse only; a failing mouse test counts as local.
class UbwBottomBtnBadgeWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void(UbzBottomBtnClickType)> onClick;
    QString leftText;   // empty: no left button
    QString rightText;  // empty: no right button
    std::optional<QColor> backgroundColor;
    bool leftCountdown = false;
    int leftSeconds = 60;
    bool rightCountdown = false;
    int rightSeconds = 60;
    bool localMouseOnly = false;
  };

  explicit UbwBottomBtnBadgeWidget(Options options, QWidget* parent = nullptr);
  ~UbwBottomBtnBadgeWidget() override;

  // The labels as shown; empty for a side without a button.
  QString leftLabel() const;
  QString rightLabel() const;
  int leftSecondsLeft() const { return _left.secondsLeft; }
  int rightSecondsLeft() const { return _right.secondsLeft; }
  PexaAlertDialogFooter* footer() const { return _footer; }

 private:
  struct Side {
    bool countdown = false;
    int length = 60;
    int secondsLeft = 60;
    bool running = false;
    std::unique_ptr<vn::toolkit::Timer> timer;
  };
  static QString labelOf(const QString& text, const Side& side);
  void startCountdown(Side& side, UbzBottomBtnClickType timeOut);
  void tick(Side& side, UbzBottomBtnClickType timeOut);
  void press(UbzBottomBtnClickType type);
  void applyLabels();

  Options _options;
  Side _left;
  Side _right;
  PexaAlertDialogFooter* _footer = nullptr;
};
