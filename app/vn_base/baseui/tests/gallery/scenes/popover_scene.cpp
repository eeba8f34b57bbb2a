// An anchored popover opened from its button (it fades in) and the side panel out over a page.

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "gallery_scene.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "popover/pexa_popover.h"
#include "popup/pexa_popup.h"

// Puts a side panel over a page that fills the stage, then an anchored popover on top near the
// lower right corner. One controller links the button, the popover and the queued call that opens
// it first; after that a tap on the button toggles it.
VN_GALLERY_SCENE(popover, "an anchored popover opened from its button, and the side panel out") {
  const AppLocalizations& texts = l10n();
  // Static, so it outlives the popover that keeps its address, and the lambdas without captures
  // can reach it.
  static PopoverController controller;
  auto* page = new QLabel(texts.readUserAgreementAndPrivacyPolicy());
  page->setAlignment(Qt::AlignCenter);
  auto* panel = new QLabel(texts.addDesktopShortcut());
  panel->setFixedWidth(240);
  panel->setAlignment(Qt::AlignCenter);
  panel->setAutoFillBackground(true);
  auto* popup = new PexaPopup({.body = page, .popup = panel, .isShow = true, .width = 240,
                               .onClose = [&ctx] { ctx.log(QStringLiteral("onClose")); }},
                              ctx.stage());
  // Taken once: a later resize of the stage does not carry over.
  popup->setGeometry(ctx.stage()->rect());
  ctx.name(popup->panel(), QStringLiteral("panel"));

  auto* anchor = new PexaButton({.width = 120, .height = 36, .text = texts.save(), .onTap = [] {
                                   controller.isOpen() ? controller.close() : controller.open();
                                 }});
  auto* popover = new PexaPopover(
      {.child = anchor,
       .controller = &controller,
       .contentBuilder =
           [](QWidget* parent, PopoverController&) {
             auto* content = new QLabel(l10n().proceedImmediately(), parent);
             content->setContentsMargins(16, 12, 16, 12);
             return content;
           },
       .decoration = {.color = vn::kit::theme(ctx.stage()).bg4, .radius = 6}},
      ctx.stage());
  // On an 800 by 600 stage this is (600, 500).
  popover->setGeometry(ctx.stage()->width() - 200, ctx.stage()->height() - 100, 120, 36);
  ctx.name(popover, QStringLiteral("anchor"));
  // Queued so that opening waits until the popover has its geometry and the scene is built.
  QMetaObject::invokeMethod(ctx.stage(), [] { controller.open(); }, Qt::QueuedConnection);
}
