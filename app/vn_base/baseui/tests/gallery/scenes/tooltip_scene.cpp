// The shared tooltip shown over an icon, the menu tooltip and a text that shows a tooltip only when
// cut; move the pointer over them.

#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "gallery_scene.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "tooltip/pc_menu_normal_text_tooltip.h"
#include "tooltip/pexa_simple_tooltip.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "tooltip/tooltip_controller.h"

VN_GALLERY_SCENE(tooltip, "the shared tooltip over an icon, hover tooltips and a text cut with a tooltip") {
  vn::kit::KitOverlay::install(ctx.stage());
  const AppLocalizations& texts = l10n();
  auto* icon = new GlyphIcon({.icon = PexaGlyphs::help(), .size = 16}, ctx.stage());
  icon->setGeometry(60, 120, 16, 16);
  ctx.name(icon, QStringLiteral("icon"));
  TooltipController::instance().show(ctx.stage(), texts.rdMenuDesktopModeTip().section(u'\n', 0, 0), icon,
                                     {.delayMs = 0, .isCenter = true, .maxWidth = 240, .widthPaddingOffset = 8});

  auto* simple = new PexaSimpleTooltip({.overlayContext = ctx.stage(),
                                        .child = new QLabel(texts.enterFullScreen()),
                                        .message = texts.ifBrowserNotRespond()},
                                       ctx.stage());
  simple->setGeometry(60, 220, 160, 24);
  ctx.name(simple, QStringLiteral("simple"));

  auto* menuEntry = new PcMenuNormalTextTooltip(texts.exitFullScreen(), new QLabel(texts.maximize()), std::nullopt,
                                                ctx.stage());
  menuEntry->setGeometry(260, 220, 120, 24);
  ctx.name(menuEntry, QStringLiteral("menu-entry"));

  auto* fits = new PexaSmartTooltipText({.text = texts.addDesktopShortcut()}, ctx.stage());
  fits->setGeometry(60, 300, fits->sizeHint().width(), 22);
  ctx.name(fits, QStringLiteral("fits"));
  auto* cut = new PexaSmartTooltipText({.text = texts.readUserAgreementAndPrivacyPolicy()}, ctx.stage());
  cut->setGeometry(60, 340, 160, 22);
  ctx.name(cut, QStringLiteral("cut"));
}
