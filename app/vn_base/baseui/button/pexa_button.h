#pragma once

#include <QtWidgets/QWidget>

#include "button/pexa_button_colors.h"
#include "button/pexa_button_options.h"

namespace vn::kit {
class KitInteraction;
}

// The app's text button: four types, five sizes, a blue and a red colour theme; hover, press,
// Tab focus and disabled looks. A tap or Enter runs onTap unless disabled; Enter still reaches the
// parent. The pressed look holds 300 ms after the release. The button is its own focus node.
class PexaButton final : public QWidget {
  Q_OBJECT

 public:
  using Options = PexaButtonOptions;

  explicit PexaButton(Options options, QWidget* parent = nullptr);
  ~PexaButton() override;

  const Options& options() const { return _options; }
  // New parameters from the owner. The state colours stay those of the first parameters.
  void setOptions(Options options);

  // The flags of the state, as painted.
  bool isHovered() const;
  bool isPressed() const;
  bool hasKeyboardFocus() const;
  // What the button paints now.
  PexaButtonLook currentLook() const;
  // The body: the widget less `margin`.
  QRect bodyRect() const;

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void apply();
  void placeAffixes();
  QFont labelFont() const;
  QMargins padding() const;
  QMargins margin() const;
  bool fixedSize() const;
  QSize contentSize() const;
  // The rectangle of prefix, text and suffix inside the body, centred.
  QRect contentRect() const;

  Options _options;
  PexaButtonStateColors _stateColors;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(PexaButton)
};
