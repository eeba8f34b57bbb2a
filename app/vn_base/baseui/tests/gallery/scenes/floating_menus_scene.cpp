// The button drop-down menu open under its button and a second-tap menu open at a press; presses
// elsewhere close them.

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "pop_menu/pexa_button_pop_menu_mgr.h"
#include "pop_menu/pexa_second_tap_menus.h"

// Places one button on the stage by hand, then queues a single call that opens both menus on a
// later turn of the event loop. Picks, closes and second taps come back through callbacks that
// write to the context's log. Those callbacks hold ctx by reference, so the context has to outlive
// the menus.
VN_GALLERY_SCENE(floating_menus, "the button drop-down menu and a second-tap menu, both open") {
  const AppLocalizations& texts = l10n();
  auto* button = new PexaButton({.width = 120, .height = 36, .text = texts.maximize()}, ctx.stage());
  // The stage has no layout here, so this position stands: on an 800-wide stage the button runs
  // from 640 to 760, leaving 40 on the right.
  button->setGeometry(ctx.stage()->width() - 160, 40, 120, 36);
  ctx.name(button, QStringLiteral("button"));
  // Shown once the window is: the menus are placed against laid-out widgets.
  QMetaObject::invokeMethod(
      ctx.stage(),
      [&ctx, button, texts = &texts] {
        PexaButtonPopMenuMgr::showMenu(
            [&ctx](const PexaButtonPopMenuItem& item, bool isClose) {
              // The flag prints as a number: picking the second item with isClose true logs
              // "onSelect r1 1".
              ctx.log(QStringLiteral("onSelect %1 %2").arg(item.remoteId).arg(isClose));
            },
            ctx.stage(), 0,
            {{.title = texts->enterFullScreen()},
             {.title = texts->minimize(), .desc = QStringLiteral(" 123 456 789"), .closable = true,
              .remoteId = QStringLiteral("r1")},
             {.title = texts->exitFullScreen(), .closable = true}},
            button, [&ctx] { ctx.log(QStringLiteral("onClose")); }, 263);
        AppSecondTapMenusMgr::share().menus.showMenus(
            {.context = ctx.stage(),
             .items = {{.title = texts->addDesktopShortcut(),
                        .callback = [&ctx](int index, const PexaSecTapMenuItemModel&) {
                          // Just the first item carries a callback, so its index is the one that
                          // can reach the log.
                          ctx.log(QStringLiteral("onSecondTap %1").arg(index));
                        }},
                       {.title = texts->save()}},
             .position = QPoint(120, 260)});
      },
      Qt::QueuedConnection);
}
