// The feature guide dialog as it opens over a page: picture, title with its details link,
// description, Cancel and the confirm button. Button presses are printed.

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "feature_guide/feature_guide_widget.h"
#include "gallery_scene.h"
#include "l10n.h"

// Builds the guide body, puts it in an alert dialog card without a header, and places that card by
// hand in the middle of the stage. The body is finished first because the card takes it as an
// option. Both footer buttons write to the scene's log, and the card and its buttons get names at
// the end, once they exist.
VN_GALLERY_SCENE(feature_guide, "FeatureGuideWidget in its dialog, 600 wide") {
  auto* link = new QLabel(l10n().viewDetails());
  link->setStyleSheet(QStringLiteral("color: #3773F5; padding-left: 8px"));
  auto* body = new FeatureGuideWidget({.image = PexaImageProvider(QStringLiteral("assets/images/img_device_configuring.png")),
                                       .title = l10n().appMergeGuideTitle(),
                                       .titleTrailing = link,
                                       .description = l10n().appMergeGuideDesc()});
  // The card as the guide's dialog page builds it.
  auto* card = new PexaAlertDialog({.showHeader = false,
                                    .bodyWidget = body,
                                    .bodyPadding = QMargins(),
                                    .cancelText = l10n().cancel(),
                                    .sureText = l10n().goExperience(),
                                    .cancelCallback = [&ctx] { ctx.log(QStringLiteral("cancelCallback")); },
                                    .sureCallback = [&ctx] { ctx.log(QStringLiteral("sureCallback")); },
                                    .footerHeight = 80,
                                    .footerPadding = QMargins(0, 0, 28, 0),
                                    .footerBorderRadius = {.bottomRight = 8, .bottomLeft = 8},
                                    .padding = QMargins(),
                                    .width = 600},
                                   ctx.stage());
  // The card keeps its preferred size unless the stage is too small, and then leaves 20 pixels
  // free on each side. In a stage 620 wide, a 600 wide card is cut to 580.
  const QSize size = card->sizeHint().boundedTo(ctx.stage()->size() - QSize(40, 40));
  // No layout manages the card, so it is centred here once: 580 in 620 starts at x = 20. A later
  // resize of the stage does not move it.
  card->setGeometry(QRect(QPoint((ctx.stage()->width() - size.width()) / 2, (ctx.stage()->height() - size.height()) / 2),
                          size));
  ctx.name(card->card(), QStringLiteral("dialog"));
  auto* footer = qobject_cast<PexaAlertDialogFooter*>(card->footer());
  ctx.name(footer->sureButton(), QStringLiteral("confirm"));
  ctx.name(footer->cancelButton(), QStringLiteral("cancel"));
}
