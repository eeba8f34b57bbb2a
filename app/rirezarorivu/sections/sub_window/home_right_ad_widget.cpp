#include "home_right_ad_widget.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "ad/ad_engine.h"
#include "ad_convert.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_create_manager.h"
#include "sub_window_store.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

HomeRightAdWidget::HomeRightAdWidget(QCborMap argument,
                                     vn::toolkit::WindowController* windowController,
                                     QWidget* parent)
    : QWidget(parent), _currentAdData(std::move(argument)) {
  if (windowController != nullptr) {
    _controller = std::make_unique<vn::toolkit::WindowController>(*windowController);
  }
  windowDebugPrint(u"HomeRightAdWidget initState args: "_s +
                   vn::toolkit::cborToJsonText(_currentAdData));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Without the engine's view the ad's title stands in for it.
  _view = new QLabel(this);
  _view->setObjectName(u"homeRightAdView"_s);
  _view->setText(_currentAdData.value(u"title"_s).toString());
  layout->addWidget(_view);
  showPage();
  AppSubWindowsListenerManager::share().addMethodListener(
      u"GetHomeRightAdWindowInfo"_s,
      syncWindowMethod([this](const QCborMap&) { return QCborValue(_currentAdData); }));
}

HomeRightAdWidget::~HomeRightAdWidget() {
  AppSubWindowsListenerManager::share().removeMethodListener(u"GetHomeRightAdWindowInfo"_s);
}

void HomeRightAdWidget::showPage() {
  AdWidget::Options options;
  options.args = _currentAdData;
  options.closeWindow = [] {
    [] () -> QCoro::Task<> {
      try {
        co_await AppWindowCreateManager::share().closeWindow();
      } catch (const std::exception& error) {
        VnLogger::warning(u"[home_right_ad_widget] [close] "_s + QString::fromUtf8(error.what()));
      }
    }();
  };
  const QPointer<HomeRightAdWidget> self(this);
  options.onSubWindowClickPicCallBack = [self] {
    if (self) self->askNextAd();
  };
  QWidget* page = AdWidget::create(std::move(options), this);
  if (!page) return;
  if (_page) _page->deleteLater();
  _page = page;
  _view->hide();
  layout()->addWidget(_page);
  _page->show();
}

void HomeRightAdWidget::askNextAd() {
  [](QPointer<HomeRightAdWidget> self) -> QCoro::Task<> {
    std::optional<QCborMap> next;
    try {
      next = co_await SubWindowStore::share().getTransAdInfo();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[home_right_ad_widget] [getTransAdInfo] "_s + QString::fromUtf8(error.what()));
      co_return;
    }
    if (self && next) self->onNextAdAnswer(QCborValue(*next));
  }(QPointer<HomeRightAdWidget>(this));
}

void HomeRightAdWidget::onNextAdAnswer(const QCborValue& answer) {
  windowDebugPrint(u"HomeRightAdWidget onSubWindowClickPicCallBack: "_s +
                   vn::toolkit::cborToJsonText(answer));
  if (!answer.isMap()) return;
  const AdvertisementInfo next = AdvertisementInfo::fromJson(answer.toMap().toJsonObject());
  const QString keyCode = _currentAdData.value(u"keyCode"_s).isString()
                              ? _currentAdData.value(u"keyCode"_s).toString()
                              : QString();
  _currentAdData = AdConvert::toHomeRightAdWindowArgs(keyCode, next);
  _view->setText(next.title);
  showPage();
}
