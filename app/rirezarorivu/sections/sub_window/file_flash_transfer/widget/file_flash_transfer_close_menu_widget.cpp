#include "file_flash_transfer_close_menu_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "menu_item_widget.h"
#include "flash_transfer_shadow.h"
#include "pexa_theme_function.h"

namespace {

constexpr int kMenuShadow = 14;  // room for the blur of the shadows
constexpr int kMenuTopGap = 3;   // below the anchor
constexpr int kMenuRadius = 8;


}  // namespace

FileFlashTransferCloseMenuWidget::FileFlashTransferCloseMenuWidget(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _callbacks(std::move(callbacks)) {
  setAttribute(Qt::WA_Hover);
  setAttribute(Qt::WA_TranslucentBackground);
  // Items keep margins of 8 left and right and 2 above and below; the box pads 6 vertically.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kMenuShadow + 8, kMenuShadow + kMenuTopGap + 6 + 2, kMenuShadow + 8, kMenuShadow + 6 + 2);
  column->setSpacing(4);
  const AppLocalizations& texts = l10n();
  column->addWidget(new MenuItemWidget(texts.closeThisWindow(), [this] {
    if (_callbacks.onCloseThisWindow) _callbacks.onCloseThisWindow();
  }, this), 0, Qt::AlignLeft);
  column->addWidget(new MenuItemWidget(texts.noLongerTriggerWindow(), [this] {
    if (_callbacks.onNoLongerTrigger) _callbacks.onNoLongerTrigger();
  }, this), 0, Qt::AlignLeft);
  // One width for both entries, so their highlights line up when a translation widens one.
  int widest = 0;
  for (const MenuItemWidget* item : items()) widest = qMax(widest, item->width());
  for (MenuItemWidget* item : items()) item->setFixedWidth(widest);
  adjustSize();
}

QList<MenuItemWidget*> FileFlashTransferCloseMenuWidget::items() const {
  return findChildren<MenuItemWidget*>(Qt::FindDirectChildrenOnly);
}

QRect FileFlashTransferCloseMenuWidget::menuRect() const {
  return rect().adjusted(kMenuShadow, kMenuShadow + kMenuTopGap, -kMenuShadow, -kMenuShadow);
}

void FileFlashTransferCloseMenuWidget::enterEvent(QEnterEvent* event) {
  if (_callbacks.onPointerEnter) _callbacks.onPointerEnter();
  QWidget::enterEvent(event);
}

void FileFlashTransferCloseMenuWidget::leaveEvent(QEvent* event) {
  if (_callbacks.onPointerExit) _callbacks.onPointerExit();
  QWidget::leaveEvent(event);
}

void FileFlashTransferCloseMenuWidget::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(menuRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paintFlashTransferShadow(painter, box, {4, 4}, 0.05 * 2, kMenuRadius);
  paintFlashTransferShadow(painter, box, {0, 4}, 0.01 * 2, kMenuRadius);
  painter.setPen(QPen(theme.grey2, 1));
  painter.setBrush(theme.bg4);
  painter.drawRoundedRect(box, kMenuRadius, kMenuRadius);
}
