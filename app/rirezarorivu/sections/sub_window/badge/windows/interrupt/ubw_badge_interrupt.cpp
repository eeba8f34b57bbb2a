#include "ubw_badge_interrupt.h"

#include <QtCore/QEvent>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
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
#include "app_window_manager.h"
#include "button/pexa_button.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "ubw_badge_request_services.h"
#include "ubw_badge_start_values.h"
#include "ubw_title_bar_badge_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

UbwBadgeInterruptModel::UbwBadgeInterruptModel()
    : AppWindowBaseModel(true, u"badgeInterrupt"_s, QString(), u"-1"_s, false) {}

UbwBadgeInterruptModel UbwBadgeInterruptModel::fromFullJson(const QCborMap& map) {
  UbwBadgeInterruptModel model;
  model.rootType = ubw_start::text(map, u"rootType"_s);
  model.keyCode = ubw_start::text(map, u"keyCode"_s);
  model.windowId = ubw_start::text(map, u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  const QCborValue session = map.value(u"session"_s);
  model.session = session.isUndefined() ? QCborValue(QCborValue::Null) : session;
  model.clientIdx = ubw_start::integer(map.value(u"clientIdx"_s));
  return model;
}

QCborMap UbwBadgeInterruptModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"session"_s, session);
  map.insert(u"clientIdx"_s, clientIdx);
  return map;
}

UBWBadgeInterruptVM::UBWBadgeInterruptVM(UbwBadgeInterruptModel model, qint64 windowId, QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

QCoro::Task<> UBWBadgeInterruptVM::updateWindowSize() {
  const QPointer<UBWBadgeInterruptVM> self(this);
  _windowHeight = kHeight * _pixelRatio;
  _windowWidth = kWidth * _pixelRatio;
  try {
    if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
      vn::toolkit::WindowController window(*host, _windowId);
      co_await window.setMinSize(_windowWidth, _windowHeight);
      if (!self) co_return;
      co_await window.setSize(_windowWidth, _windowHeight);
      if (!self) co_return;
      co_await window.center(vn::toolkit::MonitorPlacement::root);
      if (!self) co_return;
      co_await window.setCornerRadius(10);
      if (!self) co_return;
    }
  } catch (...) {
    windowDebugPrint(u"updateWindowSize error:"_s + windowErrorText(std::current_exception()));
  }
  if (self) Q_EMIT changed();
}

void UBWBadgeInterruptVM::checkPixelRatio(double ratio) {
  if (ratio == _pixelRatio) return;
  _pixelRatio = ratio;
  windowDebugPrint(u"缩放系数发生变化:"_s + QString::number(ratio));
  ubwRunDetached(updateWindowSize(), u"updateWindowSize error: "_s);
}

QCoro::Task<> UBWBadgeInterruptVM::onClick(InterruptEventType event) {
  if (event == InterruptEventType::interrupt) {
    co_await postData();
  } else {
    co_await closeMyselfWindow();
  }
}

QCoro::Task<> UBWBadgeInterruptVM::postData() {
  const QPointer<UBWBadgeInterruptVM> self(this);
  const QString text = UbwBadgeRequestServices::instance().serviceProperty(5, QString());
  QJsonArray list;
  if (!text.isEmpty() && text != u"null"_s) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
      // Nothing is ended on a list the service wrote wrong; the window stays for the user.
      windowDebugPrint(u"interrupt connection list is no JSON list: "_s + text.left(80));
      co_return;
    }
    list = document.array();
  }
  if (list.isEmpty()) {
    co_await closeMyselfWindow();
    co_return;
  }
  const QString session = _model.sessionText();
  bool anySent = false;
  for (const QJsonValue& element : std::as_const(list)) {
    const QJsonObject entry = element.toObject();
    if (!entry.value("session"_L1).isString() || entry.value("session"_L1).toString() != session) continue;
    const QCborMap payload{{u"newsCppIndex"_s, ubw_start::integer(QCborValue::fromJsonValue(entry.value("index"_L1)))},
                           {u"enumIndex"_s, 1}};
    try {
      QString groupWindow = u"-1"_s;
      const WindowDataList registry = co_await AppWindowManager::share().getMainWindowsData();
      if (!self) co_return;
      for (const auto& [key, model] : registry) {
        if (key == u"badgeConnectGroup"_s) groupWindow = model.windowId;
      }
      QString method = u"connectGroupCancelConfirmClick"_s;
      co_await AppWindowManager::share().sendMessageToMain(method, payload);
      if (!self) co_return;
      // "-1" names no window: without a connection-group window the message goes nowhere.
      if (groupWindow != u"-1"_s && !groupWindow.isEmpty()) {
        co_await AppWindowManager::share().sendMessageToSub(method, groupWindow, payload);
        if (!self) co_return;
      }
      anySent = true;
    } catch (...) {
      windowDebugPrint(u"取消确认子窗口关闭事件报错了:"_s + windowErrorText(std::current_exception()));
      if (!self) co_return;
    }
  }
  if (anySent) co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeInterruptVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  co_await AppWindowCreateManager::share().closeWindow();
}

UbwInterruptBadgeBtnWidget::UbwInterruptBadgeBtnWidget(std::function<void(InterruptEventType)> onClick, QWidget* parent)
    : QWidget(parent), _onClick(std::move(onClick)) {
  setMinimumHeight(64);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 16, 0, 16);
  row->setSpacing(8);
  row->addStretch(1);
  _interrupt = new PexaButton({}, this);
  _interrupt->setObjectName(u"interruptNow"_s);
  _interrupt->setMinimumWidth(64);
  row->addWidget(_interrupt);
  _continue = new PexaButton({}, this);
  _continue->setObjectName(u"interruptContinue"_s);
  _continue->setMinimumWidth(64);
  row->addWidget(_continue);
  startCountdown();
  apply();
}

UbwInterruptBadgeBtnWidget::~UbwInterruptBadgeBtnWidget() {
  if (_countdownTimer) _countdownTimer->cancel();
}

void UbwInterruptBadgeBtnWidget::startCountdown() {
  if (_counting) return;
  _counting = true;
  _countdownTimer = vn::toolkit::periodic(1000, [this] {
    if (_countdownSeconds < 2) {
      _countdownTimer->cancel();
      _counting = false;
      _countdownSeconds = kSeconds;
      apply();
      if (_onClick) _onClick(InterruptEventType::timeout);
      return;
    }
    --_countdownSeconds;
    apply();
  });
}

QString UbwInterruptBadgeBtnWidget::continueLabel() const {
  const QString text = getLocalizations(this).continueRemote();
  return _countdownSeconds >= 1 ? text + u"("_s + QString::number(_countdownSeconds) + u"s)"_s : text;
}

void UbwInterruptBadgeBtnWidget::tap(InterruptEventType event) {
  [](QPointer<UbwInterruptBadgeBtnWidget> self, InterruptEventType type) -> QCoro::Task<> {
    QString prefix = u"[ubw_interrupt_badge_btn_widget] [_checkLocalMouseExecute] "_s;
    const bool local = co_await ubwTapIsLocal(std::move(prefix), false);
    if (!self || !local) co_return;
    if (self->_onClick) self->_onClick(type);
  }(QPointer<UbwInterruptBadgeBtnWidget>(this), event);
}

void UbwInterruptBadgeBtnWidget::apply() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  PexaButton::Options interrupt;
  // The outlined neutral look: a light border, the label in the primary text colour.
  interrupt.type = BtnType::general;
  interrupt.height = 32;
  interrupt.fontSize = 14;
  interrupt.text = getLocalizations(this).interruptImmediately();
  interrupt.color = colors.text1;
  interrupt.onTap = [this] { tap(InterruptEventType::interrupt); };
  _interrupt->setOptions(std::move(interrupt));
  PexaButton::Options next;
  next.type = BtnType::primary;
  next.height = 32;
  next.fontSize = 14;
  next.text = continueLabel();
  next.color = colors.danger;
  next.textColor = Qt::white;
  next.onTap = [this] { tap(InterruptEventType::continueRemote); };
  _continue->setOptions(std::move(next));
}

void UbwInterruptBadgeBtnWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) apply();
}

UbwBadgeInterruptWidget::UbwBadgeInterruptWidget(const QCborMap& startData, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(u"badgeInterrupt-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  UbwBadgeInterruptModel model = UbwBadgeInterruptModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeInterruptVM>(std::move(model), windowId);
  ubwRunDetached(_vm->updateWindowSize(), u"updateWindowSize error: "_s);
  UBWBadgeInterruptVM* vm = _vm.get();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 0);
  layout->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [vm] { ubwRunDetached(vm->closeMyselfWindow(), u"close error: "_s); },
       .onDragStart = ubwWindowDragStart(windowId)},
      this);
  layout->addWidget(_titleBar);
  _warning = new QLabel(this);
  _warning->setObjectName(u"interruptWarning"_s);
  _warning->setFixedHeight(58);
  _warning->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont font = _warning->font();
  font.setPixelSize(14);
  _warning->setFont(font);
  layout->addWidget(_warning);
  _buttons = new UbwInterruptBadgeBtnWidget(
      [vm](InterruptEventType event) { ubwRunDetached(vm->onClick(event), u"onClick error: "_s); }, this);
  layout->addWidget(_buttons);
  layout->addStretch(1);
  QPointer<UbwBadgeInterruptWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
  retranslate();
}

UbwBadgeInterruptWidget::~UbwBadgeInterruptWidget() { UbwResetFrame::removeListener(_listenerTarget); }

QString UbwBadgeInterruptWidget::warningText() const { return _warning->text(); }

void UbwBadgeInterruptWidget::retranslate() {
  _warning->setText(getLocalizations(this).theOtherWillControlYourDevice());
  QPalette primary = _warning->palette();
  primary.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _warning->setPalette(primary);
}

void UbwBadgeInterruptWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeInterruptWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
  _vm->checkPixelRatio(devicePixelRatioF());
}

void UbwBadgeInterruptWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _vm->checkPixelRatio(devicePixelRatioF());
}
