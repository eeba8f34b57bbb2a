#include "home_right_ad_widget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_sub_windows_listener_manager.h"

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
  // The ad view is not part of this build; the ad's title stands in for it.
  _view = new QLabel(this);
  _view->setObjectName(u"homeRightAdView"_s);
  _view->setText(_currentAdData.value(u"title"_s).toString());
  layout->addWidget(_view);
  AppSubWindowsListenerManager::share().addMethodListener(
      u"GetHomeRightAdWindowInfo"_s,
      syncWindowMethod([this](const QCborMap&) { return QCborValue(_currentAdData); }));
}

HomeRightAdWidget::~HomeRightAdWidget() {
  AppSubWindowsListenerManager::share().removeMethodListener(u"GetHomeRightAdWindowInfo"_s);
}

void HomeRightAdWidget::onNextAdAnswer(const QCborValue& answer) {
  windowDebugPrint(u"HomeRightAdWidget onSubWindowClickPicCallBack: "_s +
                   vn::toolkit::cborToJsonText(answer));
  if (!answer.isMap()) return;
  QCborMap next = answer.toMap();
  next.insert(u"keyCode"_s, _currentAdData.value(u"keyCode"_s).isString()
                                ? _currentAdData.value(u"keyCode"_s).toString()
                                : QString());
  _currentAdData = next;
  _view->setText(_currentAdData.value(u"title"_s).toString());
}
