#include "ubw_badge_change_control.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_window_create_manager.h"
#include "change_control_connect_helper.h"
#include "change_control_permission_store.h"
#include "fast_code_utils.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "right_bottom_window_y_helper.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_notice_reminder.h"
#include "ubw_talk_services.h"
#include "ubw_title_bar_badge_widget.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kLogHead = u"[ubw_badge_change_control_view_model][UBWBadgeChangeControlVM] "_s;
const QString kWaitingPrefix = u"badgeChangeControlWaiting_"_s;

}  // namespace

UbwBadgeChangeControlWindowModel::UbwBadgeChangeControlWindowModel()
    : AppWindowBaseModel(true, u"badgeChangeControlRequest"_s, QString(), u"-1"_s, false) {}

UbwBadgeChangeControlWindowModel UbwBadgeChangeControlWindowModel::fromFullJson(const QCborMap& map) {
  UbwBadgeChangeControlWindowModel model;
  model.rootType = ubw_talk::textOf(map, u"rootType"_s);
  model.keyCode = ubw_talk::textOf(map, u"keyCode"_s);
  model.windowId = ubw_talk::textOf(map, u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.index = ubw_talk::integerOf(map.value(u"index"_s));
  model.clientIdx = ubw_talk::integerOf(map.value(u"clientIdx"_s));
  model.peerName = ubw_talk::textOf(map, u"peerName"_s);
  model.permission_setting = ubw_talk::integerOf(map.value(u"permission_setting"_s));
  model.fastcode = ubw_talk::textOf(map, u"fastcode"_s);
  model.password = ubw_talk::textOf(map, u"password"_s);
  return model;
}

QCborMap UbwBadgeChangeControlWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"peerName"_s, peerName);
  map.insert(u"permission_setting"_s, permission_setting);
  map.insert(u"fastcode"_s, fastcode);
  map.insert(u"password"_s, password);
  return map;
}

UBWBadgeChangeControlVM::UBWBadgeChangeControlVM(UbwBadgeChangeControlWindowModel model, qint64 windowId,
                                                 QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

QCoro::Task<> UBWBadgeChangeControlVM::respondChangeControl(int kind) {
  if (_responded) co_return;
  // Set before the first wait: a click, the countdown and the close mark never answer twice.
  _responded = true;
  const qint64 index = _model.index;
  if (index == 0) {
    logError(kLogHead + u"invalid index: "_s + QString::number(index));
    _responded = false;
    co_return;
  }
  QPointer<UBWBadgeChangeControlVM> self(this);
  UbwTalkServices& services = UbwTalkServices::instance();
  if (kind == 1) {
    bool signedIn = false;
    try {
      signedIn = co_await services.accountIsLogined();
    } catch (...) {
      VnLogger::warning(kLogHead + u"getAccountIsLogined failed: "_s + windowErrorText(std::current_exception()));
    }
    if (!self) co_return;
    if (!signedIn) kind = 7;
  }
  const int word = kind * 256 + 4;
  if (kind == 1) {
    ChangeControlPermissionStore::share().changeControlPermissionSetting = int(_model.permission_setting);
    const QString fastCode = FastCodeUtils::getFastCodeRemovePrefix(FastCodeUtils::trimString(_model.fastcode));
    const QString code = _model.password.trimmed();
    if (fastCode.isEmpty()) {
      VnLogger::warning(kLogHead + u"accept change control but fastCode is empty"_s);
    } else if (code.isEmpty()) {
      VnLogger::warning(kLogHead + u"accept change control but verifyCode is empty"_s);
    } else {
      try {
        co_await ChangeControlConnectHelper::_openFastcodeDesktopConnect(fastCode, code);
      } catch (const std::exception& error) {
        VnLogger::error(kLogHead + u"openChangeControlFastcodeDesktop failed: "_s, error);
      } catch (...) {
        VnLogger::error(kLogHead + u"openChangeControlFastcodeDesktop failed: "_s +
                        windowErrorText(std::current_exception()));
      }
      if (!self) co_return;
    }
  }
  services.sendChangeControlResponse(index, word);
  co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeChangeControlVM::requestCancelChangeControl() {
  QPointer<UBWBadgeChangeControlVM> self(this);
  if (_model.keyCode.startsWith(kWaitingPrefix)) {
    const QString remoteId = _model.keyCode.mid(kWaitingPrefix.size());
    if (!remoteId.isEmpty()) {
      try {
        co_await ChangeControlConnectHelper::cancelChangeControlRequest(remoteId);
      } catch (const std::exception& error) {
        VnLogger::error(u"[ubw_badge_change_control_view_model][requestCancelChangeControl] failed: "_s, error);
      } catch (...) {
        VnLogger::error(u"[ubw_badge_change_control_view_model][requestCancelChangeControl] failed: "_s +
                        windowErrorText(std::current_exception()));
      }
    }
  }
  if (self) co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeChangeControlVM::updateWindowSize() {
  co_await ubw_talk::placeBottomRight(_windowId, kWidth, kHeight, vn::toolkit::MonitorPlacement::root);
  Q_EMIT changed();
}

QCoro::Task<> UBWBadgeChangeControlVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  QString keyCode = _model.keyCode;
  AppWindowCreateManager::share().closeWindow(QString::number(_windowId));  // not awaited
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
}

UbwBadgeChangeControlWidget::UbwBadgeChangeControlWidget(bool request, const QCborMap& startData, qint64 windowId,
                                                         QWidget* parent)
    : QWidget(parent), _request(request), _listenerTarget(ubw_talk::listenerTarget(u"badgeChangeControl"_s)) {
  UbwBadgeChangeControlWindowModel model = UbwBadgeChangeControlWindowModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeChangeControlVM>(std::move(model), windowId);
  _vm->updateWindowSize();
  QPointer<UbwBadgeChangeControlWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget({.onClose =
                                              [this] {
                                                if (_request) {
                                                  _vm->respondChangeControl(4);
                                                } else {
                                                  _vm->closeMyselfWindow();
                                                }
                                              },
                                          .title = texts.rdMenuChangeControl(),
                                          .onDragStart = ubwWindowDragStart(windowId)},
                                         this);
  column->addWidget(_titleBar);
  _message = new UbwNoticeReminder(u"changeControlMessage"_s, this);
  column->addWidget(_message, 1);
  UbwBottomBtnBadgeWidget::Options options{.onClick = [this](UbzBottomBtnClickType type) { onButton(type); },
                                           .backgroundColor = QColor(Qt::transparent),
                                           .localMouseOnly = true};
  if (_request) {
    options.leftText = texts.accept();
    options.rightText = texts.refuse();
    options.rightCountdown = true;
  } else {
    options.leftText = texts.cancel();
    options.leftCountdown = true;
  }
  _buttons = new UbwBottomBtnBadgeWidget(std::move(options), this);
  _buttons->setMinimumHeight(64);
  column->addWidget(_buttons);
  retranslate();
}

UbwBadgeChangeControlWidget::~UbwBadgeChangeControlWidget() { UbwResetFrame::removeListener(_listenerTarget); }

void UbwBadgeChangeControlWidget::onButton(UbzBottomBtnClickType type) {
  if (_clicked) return;
  _clicked = true;
  UbwTalkServices& services = UbwTalkServices::instance();
  if (!_request) {
    if (type == UbzBottomBtnClickType::left) {
      _vm->requestCancelChangeControl();
    } else {
      _vm->closeMyselfWindow();
    }
    return;
  }
  switch (type) {
    case UbzBottomBtnClickType::left:
      services.sendDataAnalysisEvent(u"被控角标"_s, u"被控接受换边的弹层"_s, u"接受"_s);
      _vm->respondChangeControl(1);
      break;
    case UbzBottomBtnClickType::right:
      services.sendDataAnalysisEvent(u"被控角标"_s, u"被控接受换边的弹层"_s, u"拒绝"_s);
      _vm->respondChangeControl(4);
      break;
    case UbzBottomBtnClickType::rightTimeOut:
      _vm->respondChangeControl(6);
      break;
    case UbzBottomBtnClickType::leftTimeOut:
      break;
  }
}

QString UbwBadgeChangeControlWidget::messageText() const { return _message->text(); }

void UbwBadgeChangeControlWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString peer = _vm->model().peerName.isEmpty() ? u"\u2026"_s : _vm->model().peerName;
  _message->setText(_request ? texts.rdChangeControlIncomingRequest(peer) : texts.rdChangeControlWaitingForPeer(peer));
  QPalette primary = _message->palette();
  primary.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _message->setPalette(primary);
}

void UbwBadgeChangeControlWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeChangeControlWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
