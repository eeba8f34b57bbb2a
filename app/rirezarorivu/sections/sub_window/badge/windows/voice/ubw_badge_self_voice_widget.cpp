#include "ubw_badge_self_voice_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "rb_window_y_model.h"
#include "right_bottom_window_y_helper.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_notice_reminder.h"
#include "ubw_talk_services.h"
#include "ubw_title_bar_badge_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using Status = RemoteDesktopUbwKmStatusWindowType;

QCoro::Task<> UbwSelfRequestFrame::updateWindowSize(QString keyCode, qint64 windowId) {
  co_await ubw_talk::placeBottomRight(windowId, kWidth, kHeight, vn::toolkit::MonitorPlacement::root);
  RBWindowYModel entry;
  entry.keyCode = keyCode;
  entry.subWindowId = QString::number(windowId);
  entry.height = kHeight;
  entry.width = kWidth;
  entry.x = 0;
  entry.y = 0;
  entry.isUpdatePosition = true;
  co_await RightBottomWindowYHelper::update(std::move(entry));
}

QCoro::Task<> UbwSelfRequestFrame::closeMyselfWindow(QString keyCode, qint64 windowId) {
  co_await ubw_talk::leaveStackAndClose(std::move(keyCode), windowId);
}

UbwSelfCountdown::UbwSelfCountdown(std::function<void()> onTick, std::function<void()> onEnd)
    : _onTick(std::move(onTick)), _onEnd(std::move(onEnd)) {}

void UbwSelfCountdown::start() {
  _seconds = UbwSelfRequestFrame::kCountdownSeconds;
  _running = true;
  _timer = vn::toolkit::periodic(1000, [this] { tick(); });
}

void UbwSelfCountdown::stop() {
  _timer.reset();
  _running = false;
}

void UbwSelfCountdown::tick() {
  if (_seconds < 2) {
    // The timer goes first: the end may destroy the window and this countdown with it.
    _timer.reset();
    _running = false;
    _seconds = UbwSelfRequestFrame::kCountdownSeconds;
    if (_onEnd) _onEnd();
    return;
  }
  --_seconds;
  if (_onTick) _onTick();
}

UBWBadgeSelfChatVoiceVM::UBWBadgeSelfChatVoiceVM(UbwBadgeSelfChatVoideWindowModel model, qint64 windowId,
                                                 QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

QCoro::Task<> UBWBadgeSelfChatVoiceVM::tellSession(QCborValue value) {
  try {
    const QStringList windows =
        co_await UbwTalkServices::instance().findSessionWindows(_model.remoteId(), _model.pluginType());
    if (windows.isEmpty()) co_return;
    QCborMap inner{{u"newsCppIndex"_s, _model.index}, {u"enumIndex"_s, int(_model.status())}, {u"boolValue"_s, value}};
    QCborMap payload{{u"remote_id"_s, _model.remoteId()},
                     {u"plugin_type"_s, int(_model.pluginType().value_or(PluginType::desktop))},
                     {u"innerMap"_s, inner}};
    const QString method = u"kAppDesktopVoiceSelfStartChange"_s;
    const QString target = windows.first();
    co_await AppWindowManager::share().sendMessageToSub(method, target, std::move(payload));
  } catch (...) {
    windowDebugPrint(u"语音自己子窗口 发送报错:"_s + windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> UBWBadgeSelfChatVoiceVM::optionVoice(int code) {
  co_await tellSession(QCborValue(code));
  co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeSelfChatVoiceVM::optionAction() {
  QPointer<UBWBadgeSelfChatVoiceVM> self(this);
  co_await tellSession(QCborValue(false));
  co_await vn::toolkit::sleepFor(kCancelCloseDelayMs);
  if (self) co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeSelfChatVoiceVM::openMicrophoneDlg() { co_await closeMyselfWindow(); }

QCoro::Task<> UBWBadgeSelfChatVoiceVM::updateWindowSize() {
  co_await UbwSelfRequestFrame::updateWindowSize(_model.keyCode, _windowId);
}

void UBWBadgeSelfChatVoiceVM::checkPixelRatio(double ratio) {
  if (ratio == _pixelRatio) return;
  _pixelRatio = ratio;
  updateWindowSize();
}

QCoro::Task<> UBWBadgeSelfChatVoiceVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  co_await UbwSelfRequestFrame::closeMyselfWindow(_model.keyCode, _windowId);
}

UbwBadgeSelfKChatVoicenWidget::UbwBadgeSelfKChatVoicenWidget(const QCborMap& startData, qint64 windowId,
                                                             QWidget* parent)
    : QWidget(parent),
      _listenerTarget(ubw_talk::listenerTarget(u"badgeSelfChatVoice"_s)),
      _countdown([this] { retranslate(); }, [this] { _vm->closeMyselfWindow(); }) {
  UbwBadgeSelfChatVoideWindowModel model = UbwBadgeSelfChatVoideWindowModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeSelfChatVoiceVM>(std::move(model), windowId);
  _vm->updateWindowSize();
  const Status status = _vm->model().status();
  if (status == Status::wating) _countdown.start();
  QPointer<UbwBadgeSelfKChatVoicenWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);

  const AppLocalizations& texts = getLocalizations(this);
  const bool noMicrophone = status == Status::nopermission || status == Status::nopermissionrequest;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [this] { _vm->optionAction(); },
       .title = noMicrophone ? texts.rdMenuNoMicroPhonePermission() : texts.twoWayAudioRequest(),
       .onDragStart = ubwWindowDragStart(windowId)},
      this);
  column->addWidget(_titleBar);
  _reminder = new UbwNoticeReminder(u"selfVoiceReminder"_s, this);
  column->addWidget(_reminder, 1);
  UbwBottomBtnBadgeWidget::Options options{.onClick = [this](UbzBottomBtnClickType type) { onButton(type); },
                                           .backgroundColor = QColor(Qt::transparent),
                                           .localMouseOnly = true};
  switch (status) {
    case Status::wating: options.leftText = texts.cancel(); break;
    case Status::reject:
    case Status::notaccept: options.rightText = texts.allRight(); break;
    case Status::request:
      options.leftText = texts.accept();
      options.rightText = texts.refuse();
      options.rightCountdown = true;
      break;
    case Status::nopermission:
    case Status::nopermissionrequest: options.rightText = texts.setting(); break;
    case Status::accept: break;
  }
  _buttons = new UbwBottomBtnBadgeWidget(std::move(options), this);
  _buttons->setMinimumHeight(64);
  column->addWidget(_buttons);
  retranslate();
}

UbwBadgeSelfKChatVoicenWidget::~UbwBadgeSelfKChatVoicenWidget() {
  _countdown.stop();
  UbwResetFrame::removeListener(_listenerTarget);
}

void UbwBadgeSelfKChatVoicenWidget::onButton(UbzBottomBtnClickType type) {
  const QString page = u"远程电脑桌面_互动"_s;
  UbwTalkServices& services = UbwTalkServices::instance();
  switch (_vm->model().status()) {
    case Status::wating:
      if (type != UbzBottomBtnClickType::left) return;
      services.sendDataAnalysisEvent(page, u"语音通话请求"_s, u"取消"_s);
      _countdown.stop();
      _vm->optionAction();
      break;
    case Status::reject:
      if (type != UbzBottomBtnClickType::right) return;
      services.sendDataAnalysisEvent(page, u"语音通话请求"_s, u"好的"_s);
      _vm->closeMyselfWindow();
      break;
    case Status::notaccept:
      if (type != UbzBottomBtnClickType::right) return;
      services.sendDataAnalysisEvent(page, u"语音通话请求_连接超时"_s, u"好的"_s);
      _vm->closeMyselfWindow();
      break;
    case Status::request:
      if (type == UbzBottomBtnClickType::left) {
        _vm->optionVoice(int(CppVoiceType::accepted));
      } else if (type == UbzBottomBtnClickType::right) {
        _vm->optionVoice(int(CppVoiceType::reject));
      } else if (type == UbzBottomBtnClickType::rightTimeOut) {
        _vm->optionVoice(int(CppVoiceType::timeout));
      }
      break;
    case Status::nopermission:
    case Status::nopermissionrequest:
      if (type == UbzBottomBtnClickType::right) _vm->openMicrophoneDlg();
      break;
    case Status::accept: break;
  }
}

QString UbwBadgeSelfKChatVoicenWidget::reminderText() const { return _reminder->text(); }

void UbwBadgeSelfKChatVoicenWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString peer = _vm->model().peerName.value_or(QString());
  QString text;
  switch (_vm->model().status()) {
    case Status::wating: text = texts.towWayAudioPeerWaitingTips(peer, _countdown.secondsLeft()); break;
    case Status::reject: text = texts.towWayAudioPeerRejectTips(peer); break;
    case Status::notaccept: text = texts.towWayAudioPeerTimeOutTips(peer); break;
    case Status::accept: break;
    case Status::request: text = peer + texts.requestingVoiceWithYou(); break;
    case Status::nopermission: text = texts.rdMenuNoMicroPhonePermissionTpis(); break;
    case Status::nopermissionrequest: text = texts.rdMenuNoMicroPhonePermissionRequestTpis(); break;
  }
  _reminder->setText(text);
  QPalette primary = _reminder->palette();
  primary.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _reminder->setPalette(primary);
}

void UbwBadgeSelfKChatVoicenWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeSelfKChatVoicenWidget::paintEvent(QPaintEvent*) {
  _vm->checkPixelRatio(devicePixelRatioF());
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
