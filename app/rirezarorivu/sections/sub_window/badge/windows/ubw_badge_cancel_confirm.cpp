/*
 * Asks the user to confirm ending a connection or its voice call and passes the answer on. The
 * start map becomes a model, which is registered under the window id and then owned by the view
 * model; the widget reads its text and icon flag from there. Confirm sends one payload to the main
 * window and to an open connection-group window, then closes; Cancel goes straight to the close. A
 * frame around the content measures it for the window's height, and a reset-frame listener lives
 * as long as the widget.
 */
#include "ubw_badge_cancel_confirm.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "auto_resize_window_widget.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kWarningGlyph = 59172;
constexpr QRgb kWarningColor = 0xFFFF7D00;

// A value of another type is not converted: the number 5 reads as an empty text.
QString textOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isString() ? value.toString() : QString();
}

// Doubles lose their fraction (3.9 gives 3). The 9e15 bound keeps them below 2^53, where doubles
// still hold each integer exactly, and keeps the cast in range. Text is trimmed and must be a
// whole number: " 42 " gives 42, "4.2" gives 0.
qint64 integerOf(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble() && std::isfinite(value.toDouble()) && std::fabs(value.toDouble()) < 9e15) {
    return qint64(value.toDouble());
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
  }
  return 0;
}

// Numbers count as set above zero, so 0.5 is true and -1 false. Text must match exactly: "TRUE" is
// false.
bool flagOf(const QCborValue& value) {
  if (value.isBool()) return value.toBool();
  if (value.isInteger()) return value.toInteger() > 0;
  if (value.isDouble()) return value.toDouble() > 0;
  if (value.isString()) return value.toString() == u"1"_s || value.toString() == u"true"_s;
  return false;
}

}  // namespace

UbwBadgeCancelConfirmModel::UbwBadgeCancelConfirmModel()
    : AppWindowBaseModel(true, u"badgeCancelConfirm"_s, QString(), u"-1"_s, false) {}

UbwBadgeCancelConfirmModel UbwBadgeCancelConfirmModel::fromFullJson(const QCborMap& map) {
  UbwBadgeCancelConfirmModel model;
  model.rootType = textOf(map, u"rootType"_s);
  model.keyCode = textOf(map, u"keyCode"_s);
  model.windowId = textOf(map, u"windowId"_s);
  model.remindText = textOf(map, u"remindText"_s);
  // These two are fixed for this window, whatever the map says.
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.index = integerOf(map.value(u"index"_s));
  model.clientIdx = integerOf(map.value(u"clientIdx"_s));
  // A missing type reads 0 and passes silently; a 2 is printed and then treated as 0.
  const qint64 type = integerOf(map.value(u"interruptType"_s));
  if (type != 0 && type != 1) {
    windowDebugPrint(u"取消确认子窗口 interruptType 无效: "_s + QString::number(type));
  }
  model.interruptType = type == 1 ? 1 : 0;
  model.showRemindIcon = flagOf(map.value(u"showRemindIcon"_s));
  return model;
}

// Writes the keys that fromFullJson() reads, plus "subWindowIsMore", which is not read back.
QCborMap UbwBadgeCancelConfirmModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"interruptType"_s, interruptType);
  map.insert(u"showRemindIcon"_s, showRemindIcon);
  map.insert(u"remindText"_s, remindText);
  return map;
}

UBWBadgeCancelConfirmVM::UBWBadgeCancelConfirmVM(UbwBadgeCancelConfirmModel model, qint64 windowId, QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

QCoro::Task<> UBWBadgeCancelConfirmVM::_confirm() {
  // For index 7 and type 1 this is {newsCppIndex: 7, enumIndex: 1}; both windows get the same map.
  const QCborMap payload{{u"newsCppIndex"_s, _model.index}, {u"enumIndex"_s, _model.interruptType}};
  try {
    const QString groupKey = u"badgeConnectGroup"_s;
    const QString method = u"connectGroupCancelConfirmClick"_s;
    // Looked up before anything is sent, so if the lookup throws, neither window gets the message.
    const QString groupWindow = co_await AppWindowManager::share().getWindowId(groupKey);
    co_await AppWindowManager::share().sendMessageToMain(method, payload);
    // "-1" names no window: the message goes nowhere when no connection-group window is open.
    if (groupWindow != u"-1"_s) co_await AppWindowManager::share().sendMessageToSub(method, groupWindow, payload);
  } catch (...) {
    windowDebugPrint(u"取消确认子窗口关闭事件报错了:"_s + windowErrorText(std::current_exception()));
  }
  // Stands after the handler because C++ allows no co_await inside a catch block; since everything
  // thrown above is caught, this line is reached after a failure too.
  co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeCancelConfirmVM::closeMyselfWindow() {
  if (_closing) co_return;
  // Set before the first suspension, so a second call made while the close is still pending
  // returns at once.
  _closing = true;
  co_await AppWindowCreateManager::share().closeWindow();
}

// The random id makes the listener name unique to this widget, so its destructor removes its own
// listener and not that of another instance.
UbwBadgeCancelConfirmWidget::UbwBadgeCancelConfirmWidget(const QCborMap& startData, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(u"badgeCancelConfirm-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  UbwBadgeCancelConfirmModel model = UbwBadgeCancelConfirmModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  // Needs the model intact, so it comes before the move into the view model.
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeCancelConfirmVM>(std::move(model), windowId);
  _resize = std::make_unique<AutoResizeWindowController>();
  // The listener holds a guarded pointer, which turns null when the widget is destroyed, and so
  // does nothing after that.
  QPointer<UbwBadgeCancelConfirmWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);

  auto* content = new QWidget;
  content->setObjectName(u"cancelConfirmContent"_s);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 16, 20, 0);
  column->setSpacing(0);
  auto* question = new QWidget(content);
  question->setMinimumHeight(38);
  auto* line = new QHBoxLayout(question);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  if (_vm->model().showRemindIcon) {
    auto* box = new QWidget(question);
    // A 24 px box plus an 8 px gap before the text; the 16 px glyph sits at 4, centred in the 24
    // (4 + 16 + 4).
    box->setFixedSize(24 + 8, 24);
    _icon = new GlyphIcon({.icon = PexaIconData(kWarningGlyph), .size = 16, .color = QColor::fromRgba(kWarningColor)},
                          box);
    _icon->setGeometry(4, 4, 16, 16);
    line->addWidget(box, 0, Qt::AlignTop);
  }
  _question = new QLabel(question);
  _question->setObjectName(u"cancelConfirmQuestion"_s);
  _question->setWordWrap(true);
  _question->setMinimumHeight(22);
  _question->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont font = _question->font();
  font.setPointSizeF(14);
  _question->setFont(font);
  line->addWidget(_question, 1);
  column->addWidget(question);
  _buttons = new UbwBottomBtnBadgeWidget(
      {.onClick =
           [this](UbzBottomBtnClickType type) {
             if (type == UbzBottomBtnClickType::right) {
               _vm->_confirm();
             } else if (type == UbzBottomBtnClickType::left) {
               _vm->closeMyselfWindow();
             }
           },
       .leftText = getLocalizations(this).cancel(),
       .rightText = getLocalizations(this).confirm(),
       .backgroundColor = QColor(Qt::transparent),
       .localMouseOnly = true},
      content);
  // With no spacing, the least content height is 16 + 38 + 64 = 118: top margin, question row and
  // buttons. Longer questions wrap and add to it.
  _buttons->setMinimumHeight(64);
  column->addWidget(_buttons);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _frame = new AutoResizeWindowWidget(content, _resize.get(), windowId, true, this);
  layout->addWidget(_frame);
  // Fills in the question, so it must follow the creation of the label and the view model.
  retranslate();
}

// The body runs before the members and child widgets are destroyed, so the frame still exists when
// its controller is disposed of.
UbwBadgeCancelConfirmWidget::~UbwBadgeCancelConfirmWidget() {
  UbwResetFrame::removeListener(_listenerTarget);
  _resize->dispose();
}

QString UbwBadgeCancelConfirmWidget::questionText() const { return _question->text(); }

std::optional<double> UbwBadgeCancelConfirmWidget::measuredHeight() const {
  const std::optional<QSizeF> size = _frame->measure();
  return size ? std::optional<double>(size->height()) : std::nullopt;
}

// The question comes ready-made from the start data, so a language change sets the same text
// again; the colour is what follows the theme. The palette is set on the label, not on this
// widget, so changeEvent() is not entered again.
void UbwBadgeCancelConfirmWidget::retranslate() {
  _question->setText(_vm->model().remindText);
  QPalette primary = _question->palette();
  primary.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _question->setPalette(primary);
}

void UbwBadgeCancelConfirmWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeCancelConfirmWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
