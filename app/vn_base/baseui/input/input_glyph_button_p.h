#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "icon/pexa_icon_data.h"
#include "pexa_theme_extension.h"

namespace vn::kit {

class KitInteraction;

// A glyph of the icon font in a box that takes taps over all of it, with the hand cursor: the
// clear and show-password buttons of PexaInput. The colour is a theme role, read at paint time.
class InputGlyphButton final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaIconData icon;
    double glyphSize = 16;
    QSize box{16, 16};
    PexaThemeExtension::Role color = &PexaThemeExtension::text5;
    std::function<void()> onTap;
  };

  explicit InputGlyphButton(Options options, QWidget* parent = nullptr);
  ~InputGlyphButton() override;

  const Options& options() const { return _options; }
  void setIcon(const PexaIconData& icon);
  void setOnTap(std::function<void()> onTap) { _options.onTap = std::move(onTap); }

  // QWidget
  QSize sizeHint() const override { return _options.box; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(InputGlyphButton)
};

}  // namespace vn::kit
