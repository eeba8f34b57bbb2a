#include "ubw_badge_km_permission_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "common_helper.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_notice_reminder.h"
#include "ubw_talk_services.h"
#include "ubw_title_bar_badge_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using Status = RemoteDesktopUbwKmStatusWindowType;

namespace {

QLabel* reminderLabel(QWidget* parent, const QString& name) { return new UbwNoticeReminder(name, parent); }

void paintReminder(QLabel* label, const QString& text, const QWidget* themed) {
  label->setText(text);
  QPalette primary = label->palette();
  primary.setColor(QPalette::WindowText, vn::kit::theme(themed).text1);
  label->setPalette(primary);
}

}  // namespace

// ---- the request window of the controlled PC

UBWBadgeKBPermissionVM::UBWBadgeKBPermissionVM(UbwBadgeKMPermissionWindowModel model, qint64 windowId, QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

QCoro::Task<bool> UBWBadgeKBPermissionVM::optionAction(UbwKmPermissionWindowType right, bool accept) {
  // One answer at a time: a click while the group is being told waits for nothing.
  if (_answering || _closing) co_return false;
  const int code = ubwKmPermissionAnswerCode(right, accept);
  UbwTalkServices& services = UbwTalkServices::instance();
  const bool taken = services.setAcceptRejectMouseKey(_model.index, code);
  services.updateControlPermission(_model.index, code);
  if (!taken) co_return false;
  _answering = true;
  QPointer<UBWBadgeKBPermissionVM> self(this);
  try {
    const QString groupWindow = co_await AppWindowManager::share().getWindowId(u"badgeConnectGroup"_s);
    if (groupWindow != u"-1"_s) {
      QCborMap inner{{u"newsCppIndex"_s, _model.index},
                     {u"enumIndex"_s, int(right)},
                     {u"boolValue"_s, accept},
                     {u"needSync"_s, false}};
      QCborMap payload;
      payload.insert(u"innerMap"_s, inner);
      const QString method = u"connectGroupKMPermissionChange"_s;
      co_await AppWindowManager::share().sendMessageToSub(method, groupWindow, std::move(payload));
    }
  } catch (...) {
    windowDebugPrint(u"键鼠权限子窗口 通知连接组报错:"_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return true;
  co_await vn::toolkit::sleepFor(kCloseDelayMs);
  if (self) co_await closeMyselfWindow();
  co_return true;
}

QCoro::Task<> UBWBadgeKBPermissionVM::updateWindowSize() {
  co_await ubw_talk::placeBottomRight(_windowId, kWidth, kHeight, vn::toolkit::MonitorPlacement::root);
  Q_EMIT changed();
}

void UBWBadgeKBPermissionVM::checkPixelRatio(double ratio) {
  if (ratio == _pixelRatio) return;
  _pixelRatio = ratio;
  updateWindowSize();
}

QCoro::Task<> UBWBadgeKBPermissionVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  co_await ubw_talk::leaveStackAndClose(_model.keyCode, _windowId);
}

UbwBadgeKMPermissionWidget::UbwBadgeKMPermissionWidget(const QCborMap& startData, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(ubw_talk::listenerTarget(u"badgeKbMousePermission"_s)) {
  UbwBadgeKMPermissionWindowModel model = UbwBadgeKMPermissionWindowModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeKBPermissionVM>(std::move(model), windowId);
  _vm->updateWindowSize();
  QPointer<UbwBadgeKMPermissionWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
  const UbwKmPermissionWindowType right = _vm->model().permissionWindowType;
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [this, right] { _vm->optionAction(right, false); }, .onDragStart = ubwWindowDragStart(windowId)},
      this);
  column->addWidget(_titleBar);
  _reminder = reminderLabel(this, u"kmPermissionReminder"_s);
  column->addWidget(_reminder, 1);
  _buttons = new UbwBottomBtnBadgeWidget(
      {.onClick =
           [this, right](UbzBottomBtnClickType type) {
             if (type == UbzBottomBtnClickType::right) {
               _vm->optionAction(right, true);
             } else {
               // Reject, and the end of its countdown.
               _vm->optionAction(right, false);
             }
           },
       .leftText = texts.refuse(),
       .rightText = texts.accept(),
       .backgroundColor = QColor(Qt::transparent),
       .leftCountdown = true,
       .localMouseOnly = true},
      this);
  _buttons->setMinimumHeight(64);
  column->addWidget(_buttons);
  retranslate();
}

UbwBadgeKMPermissionWidget::~UbwBadgeKMPermissionWidget() { UbwResetFrame::removeListener(_listenerTarget); }

QString UbwBadgeKMPermissionWidget::reminderText() const { return _reminder->text(); }

void UbwBadgeKMPermissionWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  QString right;
  switch (_vm->model().permissionWindowType) {
    case UbwKmPermissionWindowType::keyboardMouse: right = texts.rdMenuKeyboardMouse(); break;
    case UbwKmPermissionWindowType::clipboard: right = texts.rdMenuSyncClipboardText(); break;
    case UbwKmPermissionWindowType::file: right = texts.rdMenuRemoteFileTransfer(); break;
  }
  paintReminder(_reminder, _vm->model().peerName.value_or(QString()) + texts.requestingYourPermission(right), this);
}

void UbwBadgeKMPermissionWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeKMPermissionWidget::paintEvent(QPaintEvent*) {
  _vm->checkPixelRatio(devicePixelRatioF());
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}

// ---- the own window of the controlling side

UBWBadgeSelfKBPermissionVM::UBWBadgeSelfKBPermissionVM(UbwBadgeKMSelfPermissionWindowModel model, qint64 windowId,
                                                       QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

QCoro::Task<> UBWBadgeSelfKBPermissionVM::optionAction(UbwKmPermissionWindowType right) {
  QPointer<UBWBadgeSelfKBPermissionVM> self(this);
  const QString remoteId = _model.remoteDesktopInfo.remoteId.value_or(QString());
  const std::optional<PluginType> pluginType = _model.remoteDesktopInfo.pluginType;
  try {
    const QStringList windows = co_await UbwTalkServices::instance().findSessionWindows(remoteId, pluginType);
    if (self && !windows.isEmpty()) {
      QCborMap inner{{u"newsCppIndex"_s, _model.index}, {u"enumIndex"_s, int(right)}, {u"boolValue"_s, false}};
      QCborMap payload{{u"remote_id"_s, remoteId},
                       {u"plugin_type"_s, int(pluginType.value_or(PluginType::desktop))},
                       {u"innerMap"_s, inner}};
      const QString method = u"kDesktopConnectGroupKMPermissionChange"_s;
      const QString target = windows.first();
      co_await AppWindowManager::share().sendMessageToSub(method, target, std::move(payload));
    }
  } catch (...) {
    windowDebugPrint(u"键鼠权限自己子窗口 发送报错:"_s + windowErrorText(std::current_exception()));
  }
  co_await vn::toolkit::sleepFor(kCancelCloseDelayMs);
  if (self) co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeSelfKBPermissionVM::updateWindowSize() {
  co_await UbwSelfRequestFrame::updateWindowSize(_model.keyCode, _windowId);
}

void UBWBadgeSelfKBPermissionVM::checkPixelRatio(double ratio) {
  if (ratio == _pixelRatio) return;
  _pixelRatio = ratio;
  updateWindowSize();
}

QCoro::Task<> UBWBadgeSelfKBPermissionVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  co_await UbwSelfRequestFrame::closeMyselfWindow(_model.keyCode, _windowId);
}

UbwBadgeSelfKMPermissionWidget::UbwBadgeSelfKMPermissionWidget(const QCborMap& startData, qint64 windowId,
                                                               QWidget* parent)
    : QWidget(parent),
      _listenerTarget(ubw_talk::listenerTarget(u"badgeSelfKbMousePermission"_s)),
      _countdown([this] { retranslate(); }, [this] { _vm->closeMyselfWindow(); }) {
  UbwBadgeKMSelfPermissionWindowModel model = UbwBadgeKMSelfPermissionWindowModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeSelfKBPermissionVM>(std::move(model), windowId);
  _vm->updateWindowSize();
  const Status status = _vm->model().status();
  if (status == Status::wating) _countdown.start();
  QPointer<UbwBadgeSelfKMPermissionWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
  const AppLocalizations& texts = getLocalizations(this);
  const UbwKmPermissionWindowType right = _vm->model().permissionWindowType;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [this, right] { _vm->optionAction(right); }, .onDragStart = ubwWindowDragStart(windowId)}, this);
  column->addWidget(_titleBar);
  _reminder = reminderLabel(this, u"selfKmPermissionReminder"_s);
  column->addWidget(_reminder, 1);
  UbwBottomBtnBadgeWidget::Options options{.onClick = [this](UbzBottomBtnClickType type) { onButton(type); },
                                           .backgroundColor = QColor(Qt::transparent),
                                           .localMouseOnly = true};
  if (status == Status::wating) {
    options.leftText = texts.cancel();
  } else if (status == Status::reject || status == Status::notaccept) {
    options.rightText = texts.allRight();
  }
  _buttons = new UbwBottomBtnBadgeWidget(std::move(options), this);
  _buttons->setMinimumHeight(64);
  column->addWidget(_buttons);
  retranslate();
}

UbwBadgeSelfKMPermissionWidget::~UbwBadgeSelfKMPermissionWidget() {
  _countdown.stop();
  UbwResetFrame::removeListener(_listenerTarget);
}

void UbwBadgeSelfKMPermissionWidget::onButton(UbzBottomBtnClickType type) {
  const Status status = _vm->model().status();
  if (status == Status::wating && type == UbzBottomBtnClickType::left) {
    _countdown.stop();
    _vm->optionAction(_vm->model().permissionWindowType);
  } else if ((status == Status::reject || status == Status::notaccept) && type == UbzBottomBtnClickType::right) {
    _vm->closeMyselfWindow();
  }
}

QString UbwBadgeSelfKMPermissionWidget::shownPeerName() const {
  return CommonHelper::truncateStringToWidth(_vm->model().peerName.value_or(QString()), _reminder->font());
}

QString UbwBadgeSelfKMPermissionWidget::reminderText() const { return _reminder->text(); }

void UbwBadgeSelfKMPermissionWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString peer = shownPeerName();
  const int seconds = _countdown.secondsLeft();
  QString text;
  const UbwKmPermissionWindowType right = _vm->model().permissionWindowType;
  switch (_vm->model().status()) {
    case Status::wating:
      text = right == UbwKmPermissionWindowType::keyboardMouse ? texts.rdPermKbPeerWaitingTips(peer, seconds)
             : right == UbwKmPermissionWindowType::clipboard   ? texts.rdPermClipboardPeerWaitingTips(peer, seconds)
                                                               : texts.rdPermFilePeerWaitingTips(peer, seconds);
      break;
    case Status::reject:
      text = right == UbwKmPermissionWindowType::keyboardMouse ? texts.rdPermKbPeerRejectTips(peer)
             : right == UbwKmPermissionWindowType::clipboard   ? texts.rdPermClipboardPeerRejectTips(peer)
                                                               : texts.rdPermFilePeerRejectTips(peer);
      break;
    case Status::notaccept:
      text = right == UbwKmPermissionWindowType::keyboardMouse ? texts.rdPermKbPeerTimeOutTips(peer)
             : right == UbwKmPermissionWindowType::clipboard   ? texts.rdPermClipboardPeerTimeOutTips(peer)
                                                               : texts.rdPermFilePeerTimeOutTips(peer);
      break;
    default: break;
  }
  paintReminder(_reminder, text, this);
}

void UbwBadgeSelfKMPermissionWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeSelfKMPermissionWidget::paintEvent(QPaintEvent*) {
  _vm->checkPixelRatio(devicePixelRatioF());
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
