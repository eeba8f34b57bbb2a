#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "icon/pexa_icon_data.h"

class QEnterEvent;

namespace vn::kit {
class KitInteraction;
}

// One chip of the sign-in method switcher (also its "more" chip): a rounded box with a 16 x 16
// icon and a label. A tap, or Enter while it has the focus, runs onTap.
class LoginTypeItem final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool selected = false;
    PexaIconData icon;
    // None: the accent colour.
    std::optional<QColor> iconColor;
    QString label;
    std::function<void()> onTap;
    std::function<void(QWidget* context, QEvent* event)> onHoverEnter;
    std::function<void(QWidget* context, QEvent* event)> onHoverExit;
  };

  static constexpr int kHeight = 36;
  static constexpr int kPadding = 12;
  static constexpr int kIconSize = 16;
  static constexpr int kGap = 8;
  static constexpr double kRadius = 6;

  // The looks, first match wins.
  enum class Look { pressed, hovered, keyboardFocused, normal, selected };

  explicit LoginTypeItem(Options options, QWidget* parent = nullptr);
  ~LoginTypeItem() override;

  const Options& options() const { return _options; }
  void setSelected(bool selected);
  Look look() const;
  QColor iconColor() const;
  QColor textColor() const;
  // None for the normal look.
  std::optional<QColor> backgroundColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;
  bool _shownOnce = false;

  Q_DISABLE_COPY_MOVE(LoginTypeItem)
};
