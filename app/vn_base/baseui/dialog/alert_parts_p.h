#pragma once

// Pieces the alert dialog's headers and footers share. Not for use outside dialog/.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "button/pexa_button_options.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/alert_dialog_model.h"
#include "icon/pexa_icon_data.h"

class GlyphIcon;

namespace vn::kit {
class KitInteraction;
}

namespace vn::kit::alert {

// The header glyph: `iconData` or the level's glyph, in `iconColor` or the level's colour; none
// when neither a glyph nor a level is given.
GlyphIcon* makeHeadGlyph(const std::optional<PexaIconData>& iconData, std::optional<Level> level,
                         std::optional<QColor> iconColor, QWidget* parent);

// The 20 by 20 close box with glyph 0xE6BC at 12 pixels and the click cursor.
class CloseBox final : public QWidget {
  Q_OBJECT

 public:
  CloseBox(std::optional<QColor> color, std::function<void()> onTap, QWidget* parent = nullptr);

  void setColor(std::optional<QColor> color);
  GlyphIcon* glyph() const { return _glyph; }

  // QWidget
  QSize sizeHint() const override { return {20, 20}; }

 private:
  GlyphIcon* _glyph = nullptr;
  KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(CloseBox)
};

// The close glyph's default: the router's top page, or the plain navigator's top route.
void closeDialogFrom(const QWidget* context, bool isRouterMode);



// What both footers need to make their buttons and checkbox.
struct FooterButtons {
  std::optional<QString> cancelText;
  std::optional<QString> sureText;
  BtnType cancelBtnType = BtnType::general;
  BtnType sureBtnType = BtnType::primary;
  std::function<void()> cancelCallback;
  std::function<void()> sureCallback;
  std::optional<QColor> bgColor;
  bool sureBtnDisabled = false;
  std::optional<BtnThemeColor> sureBtnThemeColor;
  std::optional<BtnThemeColor> cancelBtnThemeColor;
};

PexaButtonOptions cancelButtonOptions(const FooterButtons& buttons, const QWidget* themed);
PexaButtonOptions sureButtonOptions(const FooterButtons& buttons);
PexaCheckbox::Options dontRemindOptions(bool value, const std::optional<QString>& text, const QWidget* themed,
                                        std::function<void()> onToggle);

}  // namespace vn::kit::alert
