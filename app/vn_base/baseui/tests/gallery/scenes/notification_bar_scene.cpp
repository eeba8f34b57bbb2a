// The notification bar over two pages: the add-device page's Bluetooth notice (title and message)
// over an 800-wide page, where the card stops at 600, and a title alone over a narrower page.

#include <QtCore/QEasingCurve>
#include <QtGui/QPalette>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "notice/notification_bar.h"
#include "pexa_theme_function.h"

namespace {

// A page in the theme's grey, with a few lines of content the bar slides over.
QWidget* page(QWidget* stage, const QRect& area, const QString& content) {
  auto* box = new QWidget(stage);
  box->setGeometry(area);
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, PexaThemeFunction::theme(stage).bg3);
  box->setPalette(palette);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 24, 24, 24);
  for (int line = 0; line < 4; ++line) column->addWidget(new QLabel(content, box));
  column->addStretch();
  return box;
}

}  // namespace

VN_GALLERY_SCENE(notification_bar, "the notification bar with a title and a message, and with a title alone") {
  const AppLocalizations& texts = l10n();
  QWidget* wide = page(ctx.stage(), QRect(0, 0, 800, 300), texts.bleScanPermissionIfAddHardware());
  QWidget* narrow = page(ctx.stage(), QRect(0, 310, 420, 290), texts.bleScanPermission());
  // The pages own their controllers, as the add-device page does; both show at once and stay
  // the five seconds the grab needs.
  auto* full = new NotificationBarController(wide);
  auto* fullBar = new NotificationBar(full, 300, QEasingCurve::OutCubic, wide);
  auto* titleOnly = new NotificationBarController(narrow);
  auto* titleBar = new NotificationBar(titleOnly, 300, QEasingCurve::OutCubic, narrow);
  full->show(texts.bleScanPermission(), texts.bleScanPermissionIfAddHardware());
  titleOnly->show(texts.bleScanPermission(), QString());
  ctx.name(fullBar->card(), QStringLiteral("card"));
  ctx.name(fullBar->titleLabel(), QStringLiteral("title"));
  ctx.name(fullBar->messageLabel(), QStringLiteral("message"));
  ctx.name(titleBar->card(), QStringLiteral("title-card"));
  ctx.name(titleBar->titleLabel(), QStringLiteral("single-title"));
}
