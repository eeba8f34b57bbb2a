#include "app_file_dialog_look.h"

#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>

#include "pexa_theme.h"
#include "pexa_theme_data.h"

namespace vn::theme {

namespace {

// Qt's own buttons paint their fill opaque, so the dark look's see-through fills are laid over
// the window colour first; else a faint disabled fill comes out white.
QPalette opaqueButtons(QPalette palette) {
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const QColor fill = palette.color(group, QPalette::Button);
    if (fill.alpha() == 255) continue;
    const QColor under = palette.color(group, QPalette::Window);
    const double a = fill.alphaF();
    palette.setColor(group, QPalette::Button,
                     QColor::fromRgbF(float(under.redF() * (1 - a) + fill.redF() * a),
                                      float(under.greenF() * (1 - a) + fill.greenF() * a),
                                      float(under.blueF() * (1 - a) + fill.blueF() * a)));
  }
  return palette;
}

}  // namespace

void applyAppLook(QFileDialog& dialog, const QWidget* context) {
  const PexaTheme* theme = context != nullptr ? PexaTheme::maybeOf(context) : nullptr;
  if (theme == nullptr) theme = PexaTheme::current();
  if (theme != nullptr) {
    dialog.setPalette(opaqueButtons(theme->theme().palette));
    dialog.setFont(theme->theme().font());
  }
  // The boxes and menus the dialog opens take its palette too.
  dialog.setAttribute(Qt::WA_WindowPropagation);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
}

}  // namespace vn::theme
