// Every glyph of the PexaIcon font by its name, the colour icon, and an icon with an old-Windows
// stand-by.

#include <QtWidgets/QGridLayout>

#include "gallery_scene.h"
#include "icon/compat_icon.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icons.h"

// Walks the icon data and puts one glyph per record into a grid of eight columns, so a new record
// shows up without a change here. The running index places the glyphs and then the two larger
// samples beneath them.
VN_GALLERY_SCENE(icon, "every PexaIcon glyph by name, the colour icon and a CompatIcon") {
  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setSpacing(16);
  int index = 0;
  for (const QVariantMap& record : PexaIcons::iconfontData()) {
    const QString name = record.value(QStringLiteral("font_class")).toString();
    auto* glyph = new GlyphIcon({.icon = PexaIcons::getIcon(name), .size = 32});
    ctx.name(glyph, name);
    // Index 10 lands in row 1, column 2.
    grid->addWidget(glyph, index / 8, index % 8);
    ++index;
  }
  auto* color = new GlyphIcon({.icon = PexaIconData(0xE6D2, PexaIconData::pexaColorIconFamily()), .size = 100});
  ctx.name(color, QStringLiteral("color-icon"));
  // The extra 1 clears a part-filled last row: after 17 glyphs, in rows 0 to 2, this is row 3. The
  // icon spans three columns because it is far wider than a 32 glyph.
  grid->addWidget(color, index / 8 + 1, 0, 1, 3);
  auto* compat = new CompatIcon({.icon = PexaIcons::getIcon(QStringLiteral("warning")),
                                 .svgName = QStringLiteral("error.svg"),
                                 .size = 32,
                                 .color = QColor::fromRgba(0xFFDD3A5F)});
  ctx.name(compat, QStringLiteral("compat"));
  grid->addWidget(compat, index / 8 + 1, 3);
  grid->setRowStretch(index / 8 + 2, 1);
}
