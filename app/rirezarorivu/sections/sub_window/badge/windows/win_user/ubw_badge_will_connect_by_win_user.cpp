#include "ubw_badge_will_connect_by_win_user.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_window_create_manager.h"
#include "button/pexa_button.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "right_bottom_window_y_helper.h"
#include "ubw_badge_request_services.h"
#include "ubw_badge_start_values.h"
#include "ubw_title_bar_badge_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kExitBlue = 0xFF3773F5;


}  // namespace

UbwBadgeWillConnectByWinUserModel::UbwBadgeWillConnectByWinUserModel()
    : AppWindowBaseModel(true, u"willConnectByWinUser"_s, QString(), u"-1"_s, false) {}

UbwBadgeWillConnectByWinUserModel UbwBadgeWillConnectByWinUserModel::fromFullJson(const QCborMap& map) {
  UbwBadgeWillConnectByWinUserModel model;
  model.rootType = ubw_start::text(map, u"rootType"_s);
  model.keyCode = ubw_start::text(map, u"keyCode"_s);
  model.windowId = ubw_start::text(map, u"windowId"_s);
  model.userName = ubw_start::text(map, u"userName"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.index = ubw_start::integer(map.value(u"index"_s));
  model.clientIdx = ubw_start::integer(map.value(u"clientIdx"_s));
  return model;
}

QCborMap UbwBadgeWillConnectByWinUserModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"userName"_s, userName);
  return map;
}

UBWBadgeWillConnectByWinUserVM::UBWBadgeWillConnectByWinUserVM(UbwBadgeWillConnectByWinUserModel model,
                                                               qint64 windowId, QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

int UBWBadgeWillConnectByWinUserVM::codeOf(const QString& eventName) {
  if (eventName == u"confirm"_s) return 0;
  if (eventName == u"cancel"_s) return 1;
  if (eventName == u"close"_s) return 2;
  if (eventName == u"timeout"_s) return 3;
  return -1;
}

QCoro::Task<bool> UBWBadgeWillConnectByWinUserVM::postData(QString eventName) {
  const int code = codeOf(eventName);
  if (code < 0) co_return false;
  const bool ok = UbwBadgeRequestServices::instance().sendWinUserControlResponse(_model.index, code);
  windowDebugPrint(u"sendWinUserControlResponse "_s + eventName + u": "_s + (ok ? u"true"_s : u"false"_s));
  if (!ok && code != 3) co_return false;
  co_await closeMyselfWindow();
  co_return true;
}

QCoro::Task<> UBWBadgeWillConnectByWinUserVM::updateWindowSize() {
  const QPointer<UBWBadgeWillConnectByWinUserVM> self(this);
  _windowHeight = kHeight;
  _windowWidth = kWidth;
  try {
    if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
      UbwBadgeRequestServices& services = UbwBadgeRequestServices::instance();
      const QRectF frame((services.deviceWidth() - kWidth * _pixelRatio) / 2,
                         (services.deviceHeight() - kHeight * _pixelRatio) / 2, kWidth, kHeight);
      vn::toolkit::WindowController window(*host, _windowId);
      co_await window.setMinSize(kWidth, kHeight);
      if (!self) co_return;
      co_await window.setFrame(frame, vn::toolkit::MonitorPlacement::root, 1.0);
      if (!self) co_return;
      co_await window.setCornerRadius(8);
      if (!self) co_return;
    }
  } catch (...) {
    windowDebugPrint(u"updateWindowSize error:"_s + windowErrorText(std::current_exception()));
  }
  if (self) Q_EMIT changed();
}

void UBWBadgeWillConnectByWinUserVM::checkPixelRatio(double ratio) {
  if (ratio == _pixelRatio) return;
  _pixelRatio = ratio;
  windowDebugPrint(u"缩放系数发生变化: "_s + QString::number(ratio));
  ubwRunDetached(updateWindowSize(), u"updateWindowSize error: "_s);
}

QCoro::Task<> UBWBadgeWillConnectByWinUserVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  QString keyCode = _model.keyCode;
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
  co_await AppWindowCreateManager::share().closeWindow();
}

UbwBadgeWillConnectByWinUserWidget::UbwBadgeWillConnectByWinUserWidget(const QCborMap& startData, qint64 windowId,
                                                                       QWidget* parent)
    : QWidget(parent), _listenerTarget(u"willConnectByWinUser-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  UbwBadgeWillConnectByWinUserModel model = UbwBadgeWillConnectByWinUserModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeWillConnectByWinUserVM>(std::move(model), windowId);
  ubwRunDetached(_vm->updateWindowSize(), u"updateWindowSize error: "_s);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 12);
  layout->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [this] { answer(u"close"_s); }, .onDragStart = ubwWindowDragStart(windowId)}, this);
  layout->addWidget(_titleBar);
  layout->addStretch(1);
  _text = new QLabel(this);
  _text->setObjectName(u"winUserMainText"_s);
  _text->setAlignment(Qt::AlignCenter);
  _text->setWordWrap(true);
  QFont font = _text->font();
  font.setPixelSize(14);
  font.setWeight(QFont::Normal);
  _text->setFont(font);
  layout->addWidget(_text);
  layout->addSpacing(16);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch(1);
  _confirm = new PexaButton({}, this);
  _confirm->setObjectName(u"winUserExitNow"_s);
  _confirm->setMinimumSize(150, 40);
  row->addWidget(_confirm);
  _cancel = new PexaButton({}, this);
  _cancel->setObjectName(u"winUserCancel"_s);
  _cancel->setMinimumSize(150, 40);
  row->addWidget(_cancel);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);

  startCountdown();
  QPointer<UbwBadgeWillConnectByWinUserWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
  retranslate();
}

UbwBadgeWillConnectByWinUserWidget::~UbwBadgeWillConnectByWinUserWidget() {
  UbwResetFrame::removeListener(_listenerTarget);
  stopCountdown();
}

QString UbwBadgeWillConnectByWinUserWidget::mainText() const {
  return getLocalizations(this).winUserExitDialogMainText(_vm->windowModel().userName);
}

QString UbwBadgeWillConnectByWinUserWidget::confirmLabel() const {
  return getLocalizations(this).winUserExitDialogConfirmBtn() + u" ("_s + QString::number(_countdownSeconds) + u"s)"_s;
}

void UbwBadgeWillConnectByWinUserWidget::startCountdown() {
  if (_counting) return;
  _counting = true;
  _countdownSeconds = kCountdownSeconds;
  _countdownTimer = vn::toolkit::periodic(1000, [this] {
    if (_countdownSeconds < 2) {
      stopCountdown();
      answer(u"timeout"_s);
      return;
    }
    --_countdownSeconds;
    retranslate();
  });
}

void UbwBadgeWillConnectByWinUserWidget::stopCountdown() {
  if (_countdownTimer) _countdownTimer->cancel();
  _counting = false;
}

void UbwBadgeWillConnectByWinUserWidget::answer(QString eventName) {
  ubwRunDetached(
      [](UBWBadgeWillConnectByWinUserVM* vm, QString name) -> QCoro::Task<> { co_await vm->postData(name); }(
          _vm.get(), std::move(eventName)),
      u"postData error: "_s);
}

void UbwBadgeWillConnectByWinUserWidget::tap(bool confirm) {
  // A connected controller must not answer for the local user: here Exit Now logs the user out.
  [](QPointer<UbwBadgeWillConnectByWinUserWidget> self, bool exitNow) -> QCoro::Task<> {
    QString prefix = u"[ubw_badge_will_connect_by_win_user] [_checkLocalMouseExecute] "_s;
    const bool local = co_await ubwTapIsLocal(std::move(prefix), false);
    if (!self || !local) co_return;
    if (exitNow) {
      self->stopCountdown();
      self->answer(u"confirm"_s);
    } else {
      self->answer(u"cancel"_s);
    }
  }(QPointer<UbwBadgeWillConnectByWinUserWidget>(this), confirm);
}

void UbwBadgeWillConnectByWinUserWidget::retranslate() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const AppLocalizations& texts = getLocalizations(this);
  _text->setText(mainText());
  QPalette primary = _text->palette();
  primary.setColor(QPalette::WindowText, colors.text1);
  _text->setPalette(primary);

  PexaButton::Options confirm;
  confirm.type = BtnType::primary;
  confirm.height = 40;
  confirm.fontSize = 14;
  confirm.text = confirmLabel();
  confirm.color = QColor::fromRgba(kExitBlue);
  confirm.textColor = Qt::white;
  confirm.onTap = [this] { tap(true); };
  _confirm->setOptions(std::move(confirm));

  PexaButton::Options cancel;
  // The outlined neutral look: a light border, the label in the primary text colour.
  cancel.type = BtnType::general;
  cancel.height = 40;
  cancel.fontSize = 14;
  cancel.text = texts.winUserExitDialogCancelBtn();
  cancel.color = colors.text1;
  cancel.onTap = [this] { tap(false); };
  _cancel->setOptions(std::move(cancel));
}

void UbwBadgeWillConnectByWinUserWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeWillConnectByWinUserWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
  // Every build checks the pixel ratio: a window moved to a monitor of another scale sizes again.
  _vm->checkPixelRatio(devicePixelRatioF());
}

void UbwBadgeWillConnectByWinUserWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _vm->checkPixelRatio(devicePixelRatioF());
}
