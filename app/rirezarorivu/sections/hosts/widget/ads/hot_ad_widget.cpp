/*
 * Turns one optional ad record into the engine's view of it and tears that view down again.
 * rebuild() alone decides whether a view exists; it runs at construction, when the record is
 * replaced, when the top bar view model reports a change and after a close. Clicks on the ad come
 * back through callbacks given to the engine, while releases that reach the slot itself go to the
 * help desk.
 */
#include "hot_ad_widget.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "device_ad_services.h"
#include "top_bar_view_model.h"

using namespace Qt::Literals::StringLiterals;

HotAdWidget::HotAdWidget(std::function<void(bool)> onVisibilityChanged, std::optional<AdvertisementInfo> info,
                         TopBarViewModel* topBar, QWidget* parent)
    : QWidget(parent), _onVisibilityChanged(std::move(onVisibilityChanged)), _info(std::move(info)), _topBar(topBar) {
  setObjectName(u"hotAdWidget"_s);
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _row = new QWidget(this);
  _row->setObjectName(u"hotAdRow"_s);
  _row->setFixedHeight(kRowHeight);
  auto* row = new QHBoxLayout(_row);
  row->setContentsMargins(16, 0, 16, 0);
  layout->addWidget(_row, 0, Qt::AlignTop);
  layout->addStretch(1);
  if (_topBar) connect(_topBar, &TopBarViewModel::changed, this, &HotAdWidget::rebuild);
  rebuild();
}

AdStyleModel HotAdWidget::styleFor() {
  AdStyleModel style = AdStyleModel::textStyleOne(QString::fromLatin1(kPosition));
  style.showCloseIcon = true;
  style.textStyle.fontSize = 14;
  style.closeIconSize = 8;
  return style;
}

void HotAdWidget::setAdInfo(std::optional<AdvertisementInfo> info) {
  _info = std::move(info);
  rebuild();
}

void HotAdWidget::rebuild() {
  // deleteLater() is needed because a rebuild can start inside the old view's own close callback;
  // deleting it at once would destroy the object whose call is still running.
  if (_view) {
    _view->hide();
    _view->deleteLater();
    _view = nullptr;
  }
  const bool closed = _topBar && _topBar->isCloseSearchAd();
  if (!_info || closed || !DeviceAdServices::instance().advertMessage()) return;
  AdWidget::Options options;
  options.info = *_info;
  options.styleModel = styleFor();
  const QPointer<HotAdWidget> self(this);
  // The engine side may keep these callbacks longer than the slot lives, so they go through the
  // guarded pointer.
  options.clickPicCallBack = [self] {
    if (self) self->onAdClicked();
  };
  options.clickCloseIconCallBack = [self] {
    if (self) self->onCloseClicked();
  };
  _view = AdWidget::create(std::move(options), _row);
  if (_view) {
    _view->setFixedHeight(kRowHeight);
    _row->layout()->addWidget(_view);
    _view->show();
  }
}

void HotAdWidget::onAdClicked() {
  if (!_topBar) return;
  // A QCoro task starts at once and runs on after its handle is dropped, so nothing waits here.
  QCoro::Task<> next = _topBar->getTransAdInfo();
  Q_UNUSED(next);
}

void HotAdWidget::onCloseClicked() {
  if (_onVisibilityChanged) _onVisibilityChanged(false);
  if (_topBar) _topBar->setIsCloseSearchAd();
  DeviceAdServices::instance().track(u"顶部搜索"_s, u"顶部搜索_关闭广告"_s);
  // Comes last because rebuild() asks the top bar whether the ad was closed.
  rebuild();
}

void HotAdWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed even if the pointer has left it, so
  // dragging out cancels the click.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  // The ad's own click and close areas take their clicks; what reaches the slot is outside them.
  openHelpDeskFeedback();
}
