#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "dialog/alert_dialog_model.h"
#include "icon/pexa_icon_data.h"

class GlyphIcon;

namespace vn::kit {
class KitText;
namespace alert {
class CloseBox;
}
}  // namespace vn::kit

// The alert dialog's desktop header: a row at least 48 high on the card's colour with rounded top
// corners: the level glyph, the title on one line (cut with an ellipsis) and the close glyph; a
// 4-pixel gap below it when a title is given.
class PexaAlertDialogHeader final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::optional<QString> title;
    std::optional<QColor> titleColor;
    bool showCloseButton = true;
    std::optional<QColor> closeIconColor;
    // Replaces closing the dialog.
    std::function<void()> closeCallback;
    std::optional<PexaIconData> iconData;
    std::optional<Level> level;
    std::optional<QColor> iconColor;
    std::optional<QMargins> padding;
    std::optional<QColor> bgColor;
    bool isRouterMode = true;
  };

  explicit PexaAlertDialogHeader(Options options, QWidget* parent = nullptr);
  ~PexaAlertDialogHeader() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  GlyphIcon* glyph() const { return _glyph; }
  vn::kit::KitText* titleText() const { return _title; }
  // The close glyph's box; none without the close button.
  QWidget* closeButton() const;
  // The row (without the gap below it).
  QRect rowRect() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply();
  void onClose();

  Options _options;
  QWidget* _row = nullptr;
  GlyphIcon* _glyph = nullptr;
  vn::kit::KitText* _title = nullptr;
  vn::kit::alert::CloseBox* _close = nullptr;

  Q_DISABLE_COPY_MOVE(PexaAlertDialogHeader)
};
