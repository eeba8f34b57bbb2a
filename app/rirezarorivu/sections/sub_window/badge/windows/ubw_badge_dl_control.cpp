/*
 * Shows two notices: one tells which peer started which feature and when, the other is a plain
 * banner about a new device. For the first, the start map becomes a model, the view model sizes
 * and places the window, and the widget turns the model into texts and an icon. Its title bar,
 * button and timer all lead to close(), which stops the timer and lets the view model leave the
 * window stack before closing. Painting and showing report the pixel ratio, and a new ratio starts
 * the sizing again. The banner has no model and takes its texts from the localizations.
 */
#include "ubw_badge_dl_control.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "asset_paths.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "right_bottom_window_y_helper.h"
#include "sub_master_os_type.h"
#include "sub_window_utils.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_title_bar_badge_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isString() ? value.toString() : QString();
}

// Reads "1700000000" as that number, but "12abc", NaN, infinities and other types as 0. The range
// test comes before the cast because converting a double too large for qint64 is undefined in C++.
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

// An empty text counts as absent, but a 0 counts as present; startText() relies on this to choose
// its source.
bool present(const QCborValue& value) {
  return !value.isUndefined() && !value.isNull() && !(value.isString() && value.toString().isEmpty());
}

}  // namespace

// "subWindowIsMore" is not read and keeps its default, true.
UbwBadgeDLControlWindowModel UbwBadgeDLControlWindowModel::fromJson(const QCborMap& map) {
  UbwBadgeDLControlWindowModel model;
  model.rootType = textOf(map, u"rootType"_s);
  model.keyCode = textOf(map, u"keyCode"_s);
  model.windowId = textOf(map, u"windowId"_s);
  model.index = integerOf(map.value(u"index"_s));
  model.clientIdx = integerOf(map.value(u"clientIdx"_s));
  const QCborValue control = map.value(u"controlModel"_s);
  model.controlModel = UbwGroupItemAuthorCppControlModel::fromFullJson(control.isMap() ? control.toMap() : QCborMap());
  return model;
}

QCborMap UbwBadgeDLControlWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"index"_s, index);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"controlModel"_s, controlModel.toJsonFullMap());
  return map;
}

QString UbwBadgeDLControlWindowModel::startText() const {
  const QCborValue seconds = controlModel.values.value(u"time"_s);
  const QCborValue millis = controlModel.values.value(u"newsTimeStamp"_s);
  qint64 ms = 0;
  // A present "time" wins even if it is 0 or unreadable: "abc" gives 0 and so the epoch, without a
  // look at "newsTimeStamp". A "time" of 1700000000 becomes 1700000000000 ms.
  if (present(seconds)) {
    ms = integerOf(seconds) * 1000;
  } else if (present(millis)) {
    ms = integerOf(millis);
  }
  return QDateTime::fromMSecsSinceEpoch(ms).toString(u"yyyy/MM/dd HH:mm:ss"_s);
}

QString UbwBadgeDLControlWindowModel::peerName() const {
  const QCborValue name = controlModel.values.value(u"peername"_s);
  return name.isString() ? name.toString() : QString();
}

int UbwBadgeDLControlWindowModel::platformGlyph() const {
  const QCborValue os = controlModel.values.value(u"os"_s);
  // A non-string "os" is looked up as an empty text. The switch has no default, so compilers can
  // warn when a new platform is added without a case.
  switch (SubMasterOsTypes::fromString(os.isString() ? os.toString() : QString())) {
    case SubMasterOsType::linux: return 59025;
    case SubMasterOsType::macOS: return 58956;
    case SubMasterOsType::ios: return 59027;
    case SubMasterOsType::android: return 59028;
    case SubMasterOsType::pexaw7: return 59024;
    case SubMasterOsType::browser: return 59284;
    case SubMasterOsType::ohos: return 59205;
    // These share the fallback glyph returned below.
    case SubMasterOsType::windows:
    case SubMasterOsType::pexakvm:
    case SubMasterOsType::web: break;
  }
  return 59026;
}

UBWBadgeDLControlVM::UBWBadgeDLControlVM(UbwBadgeDLControlWindowModel model, qint64 windowId, QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

QCoro::Task<> UBWBadgeDLControlVM::updateWindowSize() {
  // Set ahead of the host check, so height() gives 174 instead of the initial 170 even when no
  // window can be reached.
  _height = kHeight;
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host != nullptr) {
    try {
      vn::toolkit::WindowController window(*host, _windowId);
      // The three window steps run in turn, and an exception in one skips the rest: a failed
      // placement also leaves the corner radius unset.
      co_await window.setMinSize(kWidth, kHeight);
      co_await window.setAlignmentPosition(kWidth, kHeight, vn::toolkit::WindowAlignment::bottomRight, 0, 0,
                                           vn::toolkit::MonitorPlacement::root);
      QString operation = u"setCornerRadius"_s;
      QCborMap radius{{u"radius"_s, 10}};
      co_await host->windowOperation(_windowId, std::move(operation), std::move(radius));
    } catch (const std::exception& error) {
      windowDebugPrint(u"updateWindowSize error:"_s + QString::fromUtf8(error.what()));
    }
  }
  // Emitted after a failure and without a host too, so listeners hear of each run that gets to its
  // end.
  Q_EMIT changed();
}

// The stored ratio starts at 1. On a 100 % screen the first call returns at once, since the
// constructor has already started the sizing; at 1.5 the window is sized a second time.
void UBWBadgeDLControlVM::checkPixelRatio(double ratio) {
  if (ratio == _pixelRatio) return;
  // Stored before the sizing starts, so repaints during it see an equal ratio and don't start
  // another.
  _pixelRatio = ratio;
  windowDebugPrint(u"缩放系数发生变化:"_s + QString::number(ratio));
  updateWindowSize();
}

QCoro::Task<> UBWBadgeDLControlVM::closeNotice() {
  if (_closing) co_return;
  _closing = true;
  // Copied into a local so that the move below leaves the model's own key unchanged.
  QString keyCode = _model.keyCode;
  // The stack entry goes first, while the window is still open; the close waits until this has
  // finished.
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
  co_await AppWindowCreateManager::share().closeWindow();
}

UbwBadgeDLControlWidget::UbwBadgeDLControlWidget(QCborMap startData, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(u"deviceListControl-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  UbwBadgeDLControlWindowModel model = UbwBadgeDLControlWindowModel::fromJson(startData);
  model.windowId = QString::number(windowId);
  _vm = std::make_unique<UBWBadgeDLControlVM>(std::move(model), windowId);
  _vm->updateWindowSize();  // not awaited
  // Kept in a member so that close() can cancel it when the user is faster than the 30,000 ms.
  _lifetime = vn::toolkit::singleShot(kLifetimeMs, [this] { close(); });
  QPointer<UbwBadgeDLControlWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 0);
  layout->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget({.onClose = [this] { close(); }}, this);
  layout->addWidget(_titleBar);
  auto* message = new QWidget(this);
  message->setMinimumHeight(62);
  auto* lines = new QVBoxLayout(message);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(4);
  // This stretch and the one after the time label share the spare height, which centres the two
  // lines.
  lines->addStretch(1);
  auto* first = new QHBoxLayout;
  first->setSpacing(4);
  _icon = new GlyphIcon({.icon = PexaIconData(_vm->model().platformGlyph()), .size = 16,
                         .color = QColor::fromRgba(0xFF00B42A)},
                        message);
  first->addWidget(_icon, 0, Qt::AlignVCenter);
  _message = new QLabel(message);
  QFont big = _message->font();
  big.setPointSizeF(16);
  _message->setFont(big);
  // The layout ignores the text's width, so a long peer name can't force the window wider than its
  // 400. The tooltip set in retranslate() still shows the full text.
  _message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  first->addWidget(_message, 1);
  lines->addLayout(first);
  _time = new QLabel(message);
  QFont small = _time->font();
  small.setPointSizeF(14);
  _time->setFont(small);
  lines->addWidget(_time);
  lines->addStretch(1);
  layout->addWidget(message, 1);
  // The click type is ignored: whichever button reports, the notice closes.
  _buttons = new UbwBottomBtnBadgeWidget(
      {.onClick = [this](UbzBottomBtnClickType) { close(); }, .rightText = getLocalizations(this).allRight()}, this);
  _buttons->setMinimumHeight(64);
  layout->addWidget(_buttons);
  retranslate();
}

// Removes the listener by the unique name made in the constructor, so other notices keep theirs.
UbwBadgeDLControlWidget::~UbwBadgeDLControlWidget() { UbwResetFrame::removeListener(_listenerTarget); }

// Name and tip are joined without a separator, so any space between them has to come from the tip.
// A "plugin" that isn't text is looked up as an empty one.
QString UbwBadgeDLControlWidget::messageText() const {
  const QCborValue plugin = _vm->model().controlModel.values.value(u"plugin"_s);
  return _vm->model().peerName() + getPluginTypeTip(plugin.isString() ? plugin.toString() : QString());
}

QString UbwBadgeDLControlWidget::timeText() const { return _vm->model().startText(); }

// Runs at the end of the constructor and again on language and theme changes, so it sets texts and
// colours together. The palettes go to the labels, which keeps changeEvent() of this widget from
// being triggered in turn.
void UbwBadgeDLControlWidget::retranslate() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const QString text = messageText();
  _message->setToolTip(text);
  _message->setText(text);
  _time->setText(timeText());
  QPalette secondary = _time->palette();
  secondary.setColor(QPalette::WindowText, colors.text2);
  _time->setPalette(secondary);
  QPalette primary = _message->palette();
  primary.setColor(QPalette::WindowText, colors.text1);
  _message->setPalette(primary);
}

// Hides QWidget::close(), so the callbacks in this class come here. The timer may call it as well
// as a click; a repeated call ends at the view model's _closing check.
void UbwBadgeDLControlWidget::close() {
  if (_lifetime) _lifetime->cancel();
  _vm->closeNotice();
}

void UbwBadgeDLControlWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeDLControlWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
  // Every build checks the pixel ratio: a moved window or a changed scale re-applies the size.
  _vm->checkPixelRatio(devicePixelRatioF());
}

// Checks the ratio as soon as the window is shown, without waiting for the first paint.
void UbwBadgeDLControlWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _vm->checkPixelRatio(devicePixelRatioF());
}

UbwBadgeAttentionWidget::UbwBadgeAttentionWidget(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(80);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(8);
  auto* logo = new QLabel(this);
  logo->setFixedSize(32, 32);
  // Stretches the image to the fixed 32 x 32 whatever its own size or proportions.
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/logo.png"_s)));
  row->addWidget(logo, 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  column->addStretch(1);
  _title = new QLabel(this);
  QFont bold = _title->font();
  bold.setPointSizeF(14);
  bold.setBold(true);
  _title->setFont(bold);
  column->addWidget(_title);
  _tips = new QLabel(this);
  QFont small = _tips->font();
  small.setPointSizeF(12);
  _tips->setFont(small);
  column->addWidget(_tips);
  column->addStretch(1);
  row->addLayout(column, 1);
  retranslate();
}

QString UbwBadgeAttentionWidget::titleText() const { return _title->text(); }

// Fetches the localizations anew on each call, so a language change takes effect here.
void UbwBadgeAttentionWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  _title->setText(texts.new_device_notification());
  _tips->setText(texts.tips());
}

void UbwBadgeAttentionWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A palette change needs no handling: the background colour is read from the theme at each
  // paint, and QWidget itself schedules a repaint.
  if (event->type() == QEvent::LanguageChange) retranslate();
}

void UbwBadgeAttentionWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
