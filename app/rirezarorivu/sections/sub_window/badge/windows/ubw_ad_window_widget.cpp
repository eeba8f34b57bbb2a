/*
 * Fills an ad pop-up window and leads its ways out into one close path. The constructor reads the
 * start data into a model, registers a copy under the window id, hands the model to the view model
 * and starts sizing the window. It then creates the picture and close mark, and hides both if the
 * engine supplies a page. The page, the close mark and a picture click all end in closeAd(), where
 * _closing lets the first call through.
 */
#include "ubw_ad_window_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>

#include <exception>

#include "ad/ad_engine.h"
#include "app_sub_window_manger.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "image/pexa_image.h"
#include "multi_window.h"
#include "sub_window_store.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kAdCloseGlyph = 0xE6BC;
constexpr int kAdCloseSize = 24;
constexpr int kAdCloseInset = 8;

// Gives no controller without a host or for an id below 1; the view model is then built without
// one.
std::optional<vn::toolkit::WindowController> adWindowController(qint64 windowId) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr || windowId <= 0) return std::nullopt;
  return vn::toolkit::WindowController(*host, windowId);
}

}  // namespace

UbwAdWindowWidget::UbwAdWindowWidget(QCborMap startData, qint64 windowId, QWidget* parent) : QWidget(parent) {
  const QCborMap pageArgs = startData;
  UbwAdWindowModel model = UbwAdWindowModel::fromJson(startData);
  model.windowId = QString::number(windowId);
  // Must run before the move below takes the model away; the shared copy carries the real window
  // id, as the view model's does.
  AppSubWindowManger::share().initModel(std::make_shared<UbwAdWindowModel>(model), model.windowId);
  _vm = std::make_unique<UbwAdVM>(std::move(model), adWindowController(windowId));
  // The pointer is a coroutine parameter, not a capture: the lambda object dies at the end of this
  // statement, while parameters live on in the coroutine's frame. Nobody awaits the task, so
  // errors are caught inside.
  [](QPointer<UbwAdWindowWidget> self) -> QCoro::Task<> {
    try {
      co_await self->_vm->updateWindowSize();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[ubw_ad_window_widget] [updateWindowSize] "_s + QString::fromUtf8(error.what()));
    }
  }(QPointer<UbwAdWindowWidget>(this));

  _picture = new PexaImage({.url = _vm->model().picUrl, .fit = vn::kit::BoxFit::cover}, this);
  _picture->setObjectName(u"adPicture"_s);
  _picture->setCursor(Qt::PointingHandCursor);
  _picture->installEventFilter(this);
  // White on a dark veil: readable on any picture, in either theme.
  _close = new PexaIconButton(
      {.icon = new GlyphIcon({.icon = PexaIconData(kAdCloseGlyph), .size = 10, .color = QColor(Qt::white)}),
       .size = kAdCloseSize,
       .onTap = [this] { closeAd(); }},
      this);
  _close->setObjectName(u"adClose"_s);
  _close->setAutoFillBackground(true);
  QPalette veil = _close->palette();
  veil.setColor(QPalette::Window, QColor(0, 0, 0, 110));
  _close->setPalette(veil);
  _close->raise();

  AdWidget::Options page;
  page.args = pageArgs;
  page.closeWindow = [this] { closeAd(); };
  _page = AdWidget::create(std::move(page), this);
  if (_page) {
    _picture->hide();
    _close->hide();
    _page->raise();
  }
}

UbwAdWindowWidget::~UbwAdWindowWidget() = default;

void UbwAdWindowWidget::closeAd() {
  if (_closing) return;
  _closing = true;
  [](UbwAdVM* vm) -> QCoro::Task<> {
    try {
      co_await vm->closeMyselfWindow();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[ubw_ad_window_widget] [closeMyselfWindow] "_s + QString::fromUtf8(error.what()));
    }
  }(_vm.get());
}

// The model is passed by value, so the click report keeps its own strings while the close started
// at the end goes on.
void UbwAdWindowWidget::clickAd() {
  if (_closing) return;
  // The main window opens the ad's page and counts the click; this window only closes.
  [](UbwAdWindowModel ad) -> QCoro::Task<> {
    try {
      co_await SubWindowStore::share().handleClickAdv(ad.adType, ad.advertisementId, ad.bannerId, ad.landingUrl,
                                                      ad.mediaId, ad.positionId, ad.target, ad.trackUrl, ad.userId,
                                                      true);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[ubw_ad_window_widget] [handleClickAdv] "_s + QString::fromUtf8(error.what()));
    }
  }(_vm->model());
  closeAd();
}

bool UbwAdWindowWidget::eventFilter(QObject* watched, QEvent* event) {
  // A release counts only inside the picture: Qt sends it here even after a drag off the edge, so
  // on a picture 300 px wide a release at x = 310 is no click.
  if (watched == _picture && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
      _picture->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
    clickAd();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void UbwAdWindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _picture->setGeometry(rect());
  // At a width of 300 the mark starts at x = 300 - 24 - 8 = 268, which leaves 8 px to the right
  // edge.
  _close->setGeometry(width() - kAdCloseSize - kAdCloseInset, kAdCloseInset, kAdCloseSize, kAdCloseSize);
  if (_page) _page->setGeometry(rect());
}
