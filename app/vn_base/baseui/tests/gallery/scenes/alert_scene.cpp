// A warning alert as a dialog page over a page, in whichever layout the window's width gives it:
// run with --size 1280x720 for the desktop card and 447x720 for the narrow one.

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/app_alert_dialog_footer.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "gallery_scene.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "test_router.h"
#include "theme_config.h"

namespace {

// The footer's buttons, whichever layout made them.
template <typename Footer>
void nameButtons(GalleryContext& ctx, QWidget* footer) {
  if (auto* made = qobject_cast<Footer*>(footer)) {
    if (made->cancelButton() != nullptr) ctx.name(made->cancelButton(), QStringLiteral("cancel"));
    if (made->sureButton() != nullptr) ctx.name(made->sureButton(), QStringLiteral("sure"));
  }
}

}  // namespace

VN_GALLERY_SCENE(alert, "PexaAlertDialog: a warning with title, content, Cancel and Save as a dialog page") {
  // Cards read the engine's configured mode for their shadow, as the main window sets it.
  PexaThemeConfig::setCurrentThemeMode(vn::kit::isDark(ctx.stage()) ? PexaThemeMode::dark : PexaThemeMode::light);
  auto* layout = new QVBoxLayout(ctx.stage());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* router = new vn::kit::test::TestRouter(ctx.stage());
  layout->addWidget(router);
  auto* behind = new QLabel(l10n().unbindDeviceConfirm(), router->bottomPage());
  behind->move(24, 24);
  const AppLocalizations& texts = l10n();
  vn::kit::showKitDialog(
      [&ctx, &texts](QWidget* context) {
        auto* dialog = new PexaAlertDialog({.title = texts.unbindDevice(), .level = Level::warning,
                                            .content = texts.unbindDeviceConfirm(),
                                            .cancelText = texts.cancel(), .sureText = texts.save(),
                                            .cancelCallback = [&ctx] { ctx.log(QStringLiteral("cancelCallback")); },
                                            .sureCallback = [&ctx] { ctx.log(QStringLiteral("sureCallback")); }},
                                           context);
        ctx.name(dialog->card(), QStringLiteral("card"));
        nameButtons<PexaAlertDialogFooter>(ctx, dialog->footer());
        nameButtons<AppAlertDialogFooter>(ctx, dialog->footer());
        return dialog;
      },
      router);
}
