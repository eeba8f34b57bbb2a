#include "ubw_badge_voice_alert_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_window_base_model.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "auto_resize_window_widget.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "right_bottom_window_y_helper.h"
#include "ub_badge_create_manager.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_talk_services.h"
#include "ubw_title_bar_badge_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

UBWBadgeVoiceVM::UBWBadgeVoiceVM(UbwBadgeVoiceWindowModel model, qint64 windowId, QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId), _windowType(_model.voiceWindowType) {
  if (_windowType == UbwVoiceWindowType::otherStart) _getPeerName();
}

void UBWBadgeVoiceVM::_getPeerName() {
  _peerName = UbwTalkServices::instance().peerNameOf(_model.index);
  Q_EMIT changed();
}

QCoro::Task<> UBWBadgeVoiceVM::optionVoice(int code) {
  // The answers are not checked: the window closes after an answer whatever the service says.
  UbwTalkServices::instance().saveVoiceParam(_model.index, code);
  UbwTalkServices::instance().sendVoiceResponse(_model.index, code);
  co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeVoiceVM::cancelVoice() { co_await optionVoice(int(CppVoiceType::cancel)); }

QCoro::Task<> UBWBadgeVoiceVM::retryVoice() { co_await _startVoiceAction(_model.index); }

void UBWBadgeVoiceVM::_cppStartVoice(qint64 index) {
  UbwTalkServices::instance().saveVoiceParam(index, int(CppVoiceType::request));
  UbwTalkServices::instance().sendVoiceResponse(index, int(CppVoiceType::request));
}

QCoro::Task<> UBWBadgeVoiceVM::_startVoiceAction(qint64 index) {
  const QString keyCode = u"badgeVoiceSelfStart_"_s + QString::number(index);
  try {
    const QString existing = co_await AppWindowManager::share().getWindowId(keyCode);
    if (existing != u"-1"_s) {
      try {
        co_await AppWindowCreateManager::share().subWindowShow(existing);
        co_await AppWindowCreateManager::share().subWindowOutDock(existing);
      } catch (...) {
        windowDebugPrint(u"语音子窗口 显示等待窗口报错:"_s + windowErrorText(std::current_exception()));
      }
      co_return;
    }
    const QString method = u"addOrUpdateMainWindowData"_s;
    QCborMap entry = AppWindowBaseModel(true, u"badgeVoice"_s, keyCode, u"-1"_s).toJsonFullMap();
    co_await AppWindowManager::share().sendMessageToMain(method, std::move(entry));
  } catch (...) {
    windowDebugPrint(u"语音子窗口 _startVoiceAction 报错:"_s + windowErrorText(std::current_exception()));
  }
  _cppStartVoice(index);
  // The placeholder above would otherwise count as the window itself and nothing would open.
  QCborMap arguments{{u"repeatWindowImpByInner"_s, false},
                     {u"voiceWindowType"_s, int(UbwVoiceWindowType::selfStart)},
                     {u"index"_s, index},
                     {u"clientIdx"_s, _model.clientIdx},
                     {u"title"_s, l10n().twoWayAudioRequest()}};
  co_await UBBadgeCreateManager::share().createSubWindow(keyCode, UBRootType::badgeVoice, std::move(arguments));
}

QCoro::Task<> UBWBadgeVoiceVM::updateWindowSize(std::optional<double> height) {
  _height = height.value_or(kDefaultHeight);
  const vn::toolkit::MonitorPlacement monitor = _windowType == UbwVoiceWindowType::reject
                                                    ? vn::toolkit::MonitorPlacement::current
                                                    : vn::toolkit::MonitorPlacement::root;
  co_await ubw_talk::placeBottomRight(_windowId, _width, _height, monitor);
  Q_EMIT changed();
}

void UBWBadgeVoiceVM::checkPixelRatio(double ratio) {
  if (ratio == _pixelRatio) return;
  _pixelRatio = ratio;
  updateWindowSize(_height);
}

QCoro::Task<> UBWBadgeVoiceVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  QString keyCode = _model.keyCode;
  try {
    co_await AppWindowCreateManager::share().closeWindow(QString::number(_windowId));
  } catch (...) {
    windowDebugPrint(u"语音子窗口 关闭报错:"_s + windowErrorText(std::current_exception()));
  }
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
}

UbwBadgeVoiceAlertCommonWidget::UbwBadgeVoiceAlertCommonWidget(const QCborMap& startData, qint64 windowId,
                                                               QWidget* parent)
    : QWidget(parent), _listenerTarget(ubw_talk::listenerTarget(u"badgeVoice"_s)) {
  UbwBadgeVoiceWindowModel model = UbwBadgeVoiceWindowModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeVoiceVM>(std::move(model), windowId);
  _resize = std::make_unique<AutoResizeWindowController>();
  QPointer<UbwBadgeVoiceAlertCommonWidget> self(this);
  if (_vm->windowType() == UbwVoiceWindowType::reject) {
    _lifetime = vn::toolkit::singleShot(kRejectLifetimeMs, [self] {
      if (self) self->_vm->closeMyselfWindow();
    });
  }
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
  connect(_resize.get(), &AutoResizeWindowController::sizeChanged, this,
          [this](QSizeF size) { _vm->updateWindowSize(size.height()); });
  connect(_vm.get(), &UBWBadgeVoiceVM::changed, this, &UbwBadgeVoiceAlertCommonWidget::retranslate);

  _content = new QWidget;
  _content->setObjectName(u"voiceAlertContent"_s);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [this] { onTitleClose(); }, .onDragStart = ubwWindowDragStart(windowId)}, _content);
  column->addWidget(_titleBar);
  _reminder = new QLabel(_content);
  _reminder->setObjectName(u"voiceAlertReminder"_s);
  _reminder->setTextFormat(Qt::PlainText);
  _reminder->setWordWrap(true);
  _reminder->setMinimumHeight(44);
  QFont font = _reminder->font();
  font.setPointSizeF(16);
  _reminder->setFont(font);
  column->addWidget(_reminder);
  buildButtons();
  column->addWidget(_buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _frame = new AutoResizeWindowWidget(_content, _resize.get(), windowId, false, this);
  layout->addWidget(_frame);
  retranslate();
  // Placed at once with the default height; the frame's measure follows.
  _vm->updateWindowSize(std::nullopt);
}

UbwBadgeVoiceAlertCommonWidget::~UbwBadgeVoiceAlertCommonWidget() {
  UbwResetFrame::removeListener(_listenerTarget);
  _resize->dispose();
}

void UbwBadgeVoiceAlertCommonWidget::buildButtons() {
  const AppLocalizations& texts = getLocalizations(this);
  UbwBottomBtnBadgeWidget::Options options{.onClick = [this](UbzBottomBtnClickType type) { onButton(type); },
                                           .backgroundColor = QColor(Qt::transparent),
                                           .localMouseOnly = true};
  switch (_vm->windowType()) {
    case UbwVoiceWindowType::selfStart:
      options.leftText = texts.cancel();
      options.leftCountdown = true;
      break;
    case UbwVoiceWindowType::otherStart:
      options.leftText = texts.accept();
      options.rightText = texts.refuse();
      options.rightCountdown = true;
      break;
    case UbwVoiceWindowType::busy:
    case UbwVoiceWindowType::reject:
      options.rightText = texts.allRight();
      break;
    case UbwVoiceWindowType::otherNoAcceptTimeOut:
      options.leftText = texts.allRight();
      options.rightText = texts.restartControl();
      break;
  }
  _buttons = new UbwBottomBtnBadgeWidget(std::move(options), _content);
  _buttons->setObjectName(u"voiceAlertButtons"_s);
  _buttons->setMinimumHeight(64);
}

bool UbwBadgeVoiceAlertCommonWidget::takeClick() {
  if (_clicked) return false;
  _clicked = true;
  return true;
}

void UbwBadgeVoiceAlertCommonWidget::onButton(UbzBottomBtnClickType type) {
  if (!takeClick()) return;
  UBWBadgeVoiceVM& vm = *_vm;
  const bool left = type == UbzBottomBtnClickType::left;
  const bool right = type == UbzBottomBtnClickType::right;
  switch (vm.windowType()) {
    case UbwVoiceWindowType::selfStart:
      if (left) {
        vm.cancelVoice();
      } else if (type == UbzBottomBtnClickType::leftTimeOut) {
        vm.closeMyselfWindow();
      }
      break;
    case UbwVoiceWindowType::otherStart:
      if (left) {
        vm.optionVoice(int(CppVoiceType::accepted));
      } else if (right) {
        vm.optionVoice(int(CppVoiceType::reject));
      } else if (type == UbzBottomBtnClickType::rightTimeOut) {
        vm.optionVoice(int(CppVoiceType::timeout));
      }
      break;
    case UbwVoiceWindowType::busy:
    case UbwVoiceWindowType::reject:
      vm.closeMyselfWindow();
      break;
    case UbwVoiceWindowType::otherNoAcceptTimeOut:
      if (left) {
        vm.closeMyselfWindow();
      } else if (right) {
        vm.retryVoice();
        QPointer<UbwBadgeVoiceAlertCommonWidget> self(this);
        _retryClose = vn::toolkit::singleShot(kRetryCloseDelayMs, [self] {
          if (self) self->_vm->closeMyselfWindow();
        });
      }
      break;
  }
}

void UbwBadgeVoiceAlertCommonWidget::onTitleClose() {
  switch (_vm->windowType()) {
    case UbwVoiceWindowType::reject:
      _vm->optionVoice(int(CppVoiceType::reject));
      break;
    case UbwVoiceWindowType::selfStart:
      _vm->cancelVoice();
      break;
    default:
      _vm->closeMyselfWindow();
      break;
  }
}

QString UbwBadgeVoiceAlertCommonWidget::reminderText() const { return _reminder->text(); }

std::optional<double> UbwBadgeVoiceAlertCommonWidget::measuredHeight() const {
  const std::optional<QSizeF> size = _frame->measure();
  return size ? std::optional<double>(size->height()) : std::nullopt;
}

void UbwBadgeVoiceAlertCommonWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  QString text;
  switch (_vm->windowType()) {
    case UbwVoiceWindowType::selfStart: text = texts.twoWayAudioWaiting(); break;
    case UbwVoiceWindowType::otherStart: text = _vm->peerName() + texts.requestingVoiceWithYou(); break;
    case UbwVoiceWindowType::busy: text = texts.twoWayAudioOtherBusy(); break;
    case UbwVoiceWindowType::reject: text = texts.twoWayAudioReject(); break;
    case UbwVoiceWindowType::otherNoAcceptTimeOut: text = texts.twoWayAudioTimeOut(); break;
  }
  _reminder->setText(text);
  QPalette primary = _reminder->palette();
  primary.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _reminder->setPalette(primary);
}

void UbwBadgeVoiceAlertCommonWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeVoiceAlertCommonWidget::paintEvent(QPaintEvent*) {
  _vm->checkPixelRatio(devicePixelRatioF());
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
