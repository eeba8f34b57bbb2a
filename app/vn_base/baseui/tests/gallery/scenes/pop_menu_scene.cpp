// A pop menu of three items open under its button, and a toast at the bottom. Picks are reported;
// the button opens and closes the menu again.

#include <QtCore/QTimer>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"

namespace {

void showMenu(GalleryContext& ctx, QWidget* anchor) {
  const AppLocalizations& texts = l10n();
  PexaPopMenuMgr::showMenu(ctx.stage(), anchor,
                           PexaPopMenuShowOptions<>{
                               .items = {{.title = texts.enterFullScreen()},
                                         {.title = texts.minimize()},
                                         {.title = texts.addDesktopShortcut()}},
                               .callback = [&ctx](int index, const PexaPopMenuItem<>&) {
                                 ctx.log(QStringLiteral("onSelect %1").arg(index));
                               }});
  // The menu's own show comes on a later turn of the loop; name it once it is there.
  auto* naming = new QTimer(ctx.stage());
  QObject::connect(naming, &QTimer::timeout, naming, [&ctx, naming] {
    if (QWidget* menu = PexaPopMenuMgr::instance().popover().entryWidget()) {
      ctx.name(menu, QStringLiteral("menu"));
      naming->deleteLater();
    }
  });
  naming->start(5);
}

}  // namespace

VN_GALLERY_SCENE(pop_menu, "a three-item pop menu open under its button, and a toast") {
  // The stage hosts the floating content, so that it is reported with the scene's items.
  vn::kit::KitOverlay::install(ctx.stage());
  auto* anchor = new PexaButton({.text = l10n().save()}, ctx.stage());
  anchor->setGeometry(40, 40, 120, 36);
  anchor->setOptions({.width = 120, .height = 36, .text = l10n().save(), .onTap = [&ctx, anchor] {
                        showMenu(ctx, anchor);
                      }});
  ctx.name(anchor, QStringLiteral("anchor"));
  showMenu(ctx, anchor);

  PexaToast::showToast(ctx.stage(), l10n().serviceDownReconnectingInSeconds(5), {.isManualDismiss = true});
  ctx.name(BaseToast::toastWidget(), QStringLiteral("toast"));
}
