#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

#include "icon/pexa_icon_data.h"

namespace vn::kit {
class KitInteraction;
}

// The full-width account action of the settings' account page (sign out, delete, switch): a
// rounded box 44 high in the secondary fill with an icon and a text centred in it.
class AppLoginButton final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString text;
    PexaIconData icon;
    QColor color;
    std::function<void()> onTap;
  };

  static constexpr int kHeight = 44;
  static constexpr int kMargin = 8;
  static constexpr double kRadius = 6;
  static constexpr int kIconSize = 16;
  static constexpr int kGap = 4;

  explicit AppLoginButton(Options options, QWidget* parent = nullptr);
  ~AppLoginButton() override;

  const Options& options() const { return _options; }
  // The rounded box inside the margins.
  QRect boxRect() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(AppLoginButton)
};
