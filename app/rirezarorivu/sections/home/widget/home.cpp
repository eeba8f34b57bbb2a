#include "home.h"

#include <QtCore/QTimer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_account.h"
#include "client_connect_view_model.h"
#include "global.h"
#include "home_fastcode_swicth_widget.h"
#include "home_fastcode_widget.h"
#include "home_fc_control.h"
#include "home_fc_control_history.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "pexa_base_page.h"
#include "pexa_router_delegate.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "rpc_status_hint_widget.h"
#include "show_feature_map.h"
#include "time_source.h"
#include "ub_badge_create_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Builders {
  HomeWidget::PanelBuilder partner;
  HomeWidget::PanelBuilder history;
  HomeWidget::PanelBuilder statusBar;
  HomeAdWindowOpener adWindow;
};

Builders& builders() {
  static Builders instance;
  return instance;
}

HomeViewModel& homeModel() {
  if (auto* provided = ProviderScope::maybeRead<HomeViewModel>()) return *provided;
  return HomeViewModel::share();
}

ClientConnectViewModel& connectModel() {
  if (auto* provided = ProviderScope::maybeRead<ClientConnectViewModel>()) return *provided;
  // Without a provider scope (a page on its own): one model of the engine, owned by the app.
  static QPointer<ClientConnectViewModel> fallback;
  if (!fallback) fallback = new ClientConnectViewModel(qApp);
  return *fallback;
}

QWidget* firstFocusable(QWidget* area) {
  if (area == nullptr) return nullptr;
  if (area->focusPolicy() & Qt::TabFocus) return area;
  for (QWidget* child : area->findChildren<QWidget*>()) {
    if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled()) return child;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<UbwGroupItemList>& HomeData::dataList() {
  static std::shared_ptr<UbwGroupItemList> list = std::make_shared<UbwGroupItemList>();
  return list;
}

void HomeWidget::setPartnerPanelBuilder(PanelBuilder builder) { builders().partner = std::move(builder); }
void HomeWidget::setHistoryPanelBuilder(PanelBuilder builder) { builders().history = std::move(builder); }
void HomeWidget::setCtrlStatusBarBuilder(PanelBuilder builder) { builders().statusBar = std::move(builder); }
void HomeWidget::setAdWindowOpener(HomeAdWindowOpener opener) { builders().adWindow = std::move(opener); }

HomeWidget::HomeWidget(SignInCallback onSignIn, QWidget* parent)
    : QWidget(parent), _onSignIn(std::move(onSignIn)), _home(&homeModel()), _connect(&connectModel()) {
  setObjectName(u"HomeWidget"_s);
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, PexaThemeFunction::theme(this).bg2);
  setPalette(background);

  _scroll = new QScrollArea(this);
  _scroll->setObjectName(u"homeScroll"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setObjectName(u"homeContent"_s);
  // The column takes up to its maximum width, centred; the sides share what is left.
  auto* centring = new QGridLayout(content);
  centring->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
  centring->setSpacing(0);
  centring->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
  _column = new QWidget(content);
  _column->setObjectName(u"homeColumn"_s);
  _column->setMaximumWidth(kColumnMaxWidth);
  _column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  centring->addWidget(_column, 0, 1, Qt::AlignTop);
  centring->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
  centring->setColumnStretch(0, 1);
  centring->setColumnStretch(1, 1000);
  centring->setColumnStretch(2, 1);
  centring->setRowStretch(1, 1);
  _scroll->setWidget(content);

  auto* column = new QVBoxLayout(_column);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addSpacing(kTopGap);
  HomeFastcodeSwicthWidget::SignInCallback rowSignIn;
  if (_onSignIn) {
    rowSignIn = [self = QPointer<HomeWidget>(this)](bool value) {
      if (self && self->_onSignIn) self->_onSignIn(self, value);
    };
  }
  _switchRow = new HomeFastcodeSwicthWidget(*_home, rowSignIn, _column);
  column->addWidget(_switchRow);
  _fastcode = new HomeFastcodeWidget(*_home, *_connect, _column);
  column->addWidget(_fastcode);
  _partner = builders().partner ? builders().partner(*this, _column) : new HomeFcControllWidget(*_home, _column);
  column->addWidget(_partner);
  column->addSpacing(kHistoryGap);
  _history = builders().history ? builders().history(*this, _column) : new HomeFastcodeHistoryWidget(*_home, _column);
  column->addWidget(_history);
  column->addStretch(1);

  if (Global::isLandscape()) {
    if (ShowFeatureMap::showRpcConnectFeature()) {
      _hint = new RpcStatusHintWidget(*_home, *_connect, this);
      connect(_connect, &ClientConnectViewModel::changed, this, &HomeWidget::updateHint);
      connect(&AppAccount::current(), &AppAccount::changed, this, &HomeWidget::updateHint);
    }
    if (ShowFeatureMap::showCtrlStatusBarFeature()) {
      _statusBar = new QWidget(this);
      _statusBar->setObjectName(u"ctrlStatusBarBox"_s);
      auto* bar = new QVBoxLayout(_statusBar);
      bar->setContentsMargins(0, 0, 0, 0);
      if (builders().statusBar) {
        bar->addWidget(builders().statusBar(*this, _statusBar));
      } else {
        _statusBar->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
    }
  }
  updateHint();

  // The start-up pop-up ad, once.
  _adTimer = vn::toolkit::singleShot(kPopupAdDelayMs, [alive = std::weak_ptr<bool>(_alive), this] {
    if (alive.lock()) popupAdTick();
  });

  // Back on "/home": the partner entry takes the keyboard focus shortly after the page shows.
  PexaRouterDelegate::registerPageTypeCallback(
      [alive = std::weak_ptr<bool>(_alive), self = QPointer<HomeWidget>(this)](const PexaBasePage& route,
                                                                               const PexaBasePage*) {
        if (!alive.lock() || !self || route.name() != u"/home"_s) return;
        QTimer::singleShot(0, self, [self] {
          if (self) self->requestPartnerFocus();
        });
      },
      u"/home"_s, [](const PexaBasePage&, const PexaBasePage*) {});
}

HomeWidget::~HomeWidget() { *_alive = false; }

bool HomeWidget::hintVisible() const {
  if (!_connect) return false;
  if (_connect->rpcStatus != RpcConnectStatus::success) return true;
  return AppAccount::current().isLoginSuccessState() && _connect->wsState != WebSocketConnectionState::connected;
}

void HomeWidget::updateHint() {
  if (_hint == nullptr) return;
  _hint->setVisible(hintVisible());
  placeOverlays();
}

void HomeWidget::requestPartnerFocus() {
  _focusTimer = vn::toolkit::singleShot(kFocusDelayMs, [alive = std::weak_ptr<bool>(_alive), this] {
    if (!alive.lock()) return;
    if (QWidget* target = firstFocusable(_partner)) target->setFocus(Qt::OtherFocusReason);
  });
}

void HomeWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _lastWidth = 0.9999 * event->size().width();
  placeOverlays();
}

void HomeWidget::placeOverlays() {
  _scroll->setGeometry(rect());
  if (_hint != nullptr) {
    const QSize size = _hint->sizeHint().boundedTo(QSize(width(), height()));
    _hint->setGeometry((width() - size.width()) / 2, height() - kBottomGap - size.height(), size.width(), size.height());
    _hint->raise();
  }
  if (_statusBar != nullptr) {
    const int barHeight = std::min(kStatusBarMaxHeight, _statusBar->sizeHint().height());
    const int left = static_cast<int>((_lastWidth - kStatusBarWidth) / 2);
    _statusBar->setGeometry(left, height() - kBottomGap - std::max(0, barHeight), kStatusBarWidth, std::max(0, barHeight));
    _statusBar->raise();
  }
}

void HomeWidget::popupAdTick() {
  const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
  if (!tool) return;
  vn::home::runDetached(
      [](std::shared_ptr<AdDataTool> ads, std::weak_ptr<bool> alive) -> QCoro::Task<> {
        const QString position = QString::fromUtf16(kPopupPosition);
        if (!co_await ads->couldShow(position)) co_return;
        if (!alive.lock()) co_return;
        const std::optional<AdvertisementInfo> ad = co_await ads->getAdInfo(position, false);
        if (!ad) co_return;
        if (builders().adWindow) {
          builders().adWindow(u"Advertising"_s, *ad);
          co_return;
        }
        UbwAdWindowArguments window;
        window.picUrl = ad->mediaUrl.value_or(QString());
        window.jumpUrl = ad->trackUrl;
        window.trackUrl = ad->trackUrl;
        window.target = ad->target;
        window.landingUrl = ad->landingUrl;
        window.mediaId = ad->mediaId.value_or(0);
        window.positionId = ad->positionId.value_or(0);
        window.bannerId = ad->bannerId.value_or(0);
        window.userId = ad->userId;
        window.adType = ad->adType;
        window.advertisementId = ad->advertisementId;
        co_await UBBadgeCreateManager::share().createAdvertisingSubWindow(std::move(window), u"Advertising"_s);
      }(tool, _alive),
      u"[home] [popupAdTick] "_s);
}
