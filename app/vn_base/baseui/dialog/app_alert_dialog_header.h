#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

#include "dialog/alert_dialog_model.h"
#include "icon/pexa_icon_data.h"

class GlyphIcon;

namespace vn::kit {
class KitText;
}

// The alert dialog's header in narrow windows: glyph and title centred, the title wrapping over as
// many lines as it needs, on the card's colour with all four corners rounded; no close glyph.
class AppAlertDialogHeader final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QString> title;
    std::optional<QColor> titleColor;
    std::optional<PexaIconData> iconData;
    std::optional<Level> level;
    std::optional<QColor> iconColor;
    // None: 24 above, 8 below.
    std::optional<QMargins> padding;
    std::optional<QColor> bgColor;
  };

  explicit AppAlertDialogHeader(Options options, QWidget* parent = nullptr);
  ~AppAlertDialogHeader() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  GlyphIcon* glyph() const { return _glyph; }
  vn::kit::KitText* titleText() const { return _title; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply();

  Options _options;
  GlyphIcon* _glyph = nullptr;
  vn::kit::KitText* _title = nullptr;

  Q_DISABLE_COPY_MOVE(AppAlertDialogHeader)
};
