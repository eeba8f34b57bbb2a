/*
 * Builds two notices that size themselves, sit at the bottom right and close after a set time: one
 * about installing the cloud disk, one about a mapping made by the other party. Each widget reads
 * its start data, registers it and gives it to a view model, which owns the window calls. After
 * the first layout the measured content height goes to the view model, and paint and show events
 * pass on the pixel ratio; a larger height or a new ratio starts updateWindowSize again. Buttons
 * and timer all end in closeMyselfWindow, which acts once.
 */
#include "ubw_badge_cloud_disk_widgets.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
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
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "right_bottom_window_y_helper.h"
#include "sub_master_os_type.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_device_const.h"
#include "ubw_notice_services.h"
#include "ubw_title_bar_badge_widget.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Numbers and booleans are turned into text, so 5 gives "5"; null, maps and other kinds give an
// empty string.
QString cloudText(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return {};
}

qint64 cloudInteger(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  // The bound lies just under 2^53, up to which a double holds every whole number, and keeps the
  // cast in range. Not-a-number and infinity are refused first. The fraction is cut, so 3.9
  // becomes 3.
  if (value.isDouble() && std::isfinite(value.toDouble()) && std::fabs(value.toDouble()) < 9e15) {
    return qint64(value.toDouble());
  }
  if (value.isString()) {
    bool ok = false;
    // The whole trimmed string must be a number: " 42 " gives 42, "4x" gives 0.
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
  }
  return 0;
}

void cloudFontSize(QLabel* label, double points) {
  // The font is copied, changed and set back, because the label hands out its font read-only;
  // cloudColour does the same with the palette.
  QFont font = label->font();
  font.setPointSizeF(points);
  label->setFont(font);
}

void cloudColour(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

// After the first layout: the content's height at the window's width.
void measureLater(QWidget* widget, UbwCloudDiskVMBase* vm) {
  // The view model belongs to the widget, so the one guard on the widget covers both pointers.
  QPointer<QWidget> guarded(widget);
  QTimer::singleShot(0, widget, [guarded, vm] {
    if (!guarded) return;
    QLayout* layout = guarded->layout();
    // Brings the layout up to date before it is asked for a height. That height includes the
    // margins and the wrapping of the labels at the window's width.
    layout->activate();
    vm->setContentHeight(layout->totalHeightForWidth(int(UbwCloudDiskVMBase::kWidth)));
  });
}

void ensureDeviceConst() {
  // Width 0 or less is taken as not yet initialised, so init is skipped once a width is known.
  if (UbwDeviceConst::deviceWidth() <= 0) UbwDeviceConst::init();
}

}  // namespace

// ---- models

UbwBadgeCloudDiskWindowModel::UbwBadgeCloudDiskWindowModel()
    : AppWindowBaseModel(true, u"cloudDiskInstallView"_s, u"cloudDisk_install"_s, u"-1"_s, false) {}

// Only three texts are read; the other fields keep what the constructor gave them. A missing key
// therefore overwrites its default with an empty text.
UbwBadgeCloudDiskWindowModel UbwBadgeCloudDiskWindowModel::fromFullJson(const QCborMap& map) {
  UbwBadgeCloudDiskWindowModel model;
  model.rootType = cloudText(map.value(u"rootType"_s));
  model.keyCode = cloudText(map.value(u"keyCode"_s));
  model.windowId = cloudText(map.value(u"windowId"_s));
  return model;
}

UbwBadgeCloudDiskControlledWindowModel::UbwBadgeCloudDiskControlledWindowModel()
    : AppWindowBaseModel(true, u"cloudDiskControlledView"_s, u"cloudDisk_Controlled"_s, u"-1"_s, false) {}

UbwBadgeCloudDiskControlledWindowModel UbwBadgeCloudDiskControlledWindowModel::fromFullJson(const QCborMap& map) {
  UbwBadgeCloudDiskControlledWindowModel model;
  model.rootType = cloudText(map.value(u"rootType"_s));
  model.keyCode = cloudText(map.value(u"keyCode"_s));
  model.windowId = cloudText(map.value(u"windowId"_s));
  model.clientIdx = cloudInteger(map.value(u"clientIdx"_s));
  model.index = cloudInteger(map.value(u"index"_s));
  model.cloudDiskDriveName = cloudText(map.value(u"cloudDiskDriveName"_s));
  const QCborValue control = map.value(u"controlModel"_s);
  // Remembers whether a control model was sent, since the field itself is filled from an empty map
  // otherwise. toJsonFullMap uses it to write null back.
  model.hasControlModel = control.isMap();
  model.controlModel = UbwGroupItemAuthorCppControlModel::fromFullJson(control.isMap() ? control.toMap() : QCborMap());
  return model;
}

QCborMap UbwBadgeCloudDiskControlledWindowModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, true);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"clientIdx"_s, clientIdx);
  map.insert(u"index"_s, index);
  map.insert(u"cloudDiskDriveName"_s, cloudDiskDriveName);
  map.insert(u"controlModel"_s, hasControlModel ? QCborValue(controlModel.toJsonFullMap()) : QCborValue(nullptr));
  return map;
}

// Picks the icon from the os entry of the control model. An entry that is no string is read as an
// empty one, and systems without their own case get the number after the switch.
int UbwBadgeCloudDiskControlledWindowModel::platformGlyph() const {
  const QCborValue os = controlModel.values.value(u"os"_s);
  switch (SubMasterOsTypes::fromString(os.isString() ? os.toString() : QString())) {
    case SubMasterOsType::linux: return 59025;
    case SubMasterOsType::macOS: return 58956;
    case SubMasterOsType::browser: return 59284;
    default: break;
  }
  return 59026;
}

// ---- view models

UbwCloudDiskVMBase::UbwCloudDiskVMBase(qint64 windowId, QString keyCode, double height, QObject* parent)
    : UbwVmResetFrame(parent), _windowId(windowId), _keyCode(std::move(keyCode)), _height(height) {}

void UbwCloudDiskVMBase::checkPixelRatio(double ratio) {
  // Called on each paint, so an unchanged ratio must return here; otherwise every paint would
  // resize the window. The new ratio is stored first because the resize reads it.
  if (ratio == _pixelRatio) return;
  _pixelRatio = ratio;
  updateWindowSize();  // not awaited
}

void UbwCloudDiskVMBase::setContentHeight(double height) {
  // The height only grows. Equal or smaller measurements are dropped, so a repeated measurement
  // cannot start another resize.
  if (height <= _contentHeight) return;
  _contentHeight = height;
  updateWindowSize();  // not awaited
}

UBWCloudDiskVM::UBWCloudDiskVM(qint64 windowId, UbwBadgeCloudDiskWindowModel model, QObject* parent)
    : UbwCloudDiskVMBase(windowId, model.keyCode, kHeight, parent), _model(std::move(model)) {}

QCoro::Task<> UBWCloudDiskVM::updateWindowSize() {
  // kHeight is the floor: content that needs less leaves the window at kHeight, content that needs
  // more stretches it.
  _height = std::max(kHeight, _contentHeight);
  // A copy for this run: another call may change _height while this one waits, and the position
  // and size must use the same value.
  const double height = _height;
  ensureDeviceConst();
  const double ratio = _pixelRatio;
  // The screen size is not scaled while the dock and window sizes are multiplied by the ratio.
  // Example: a screen width of 3840, a right dock of 10 and ratio 2 give 3840 - 20 - 2 * kWidth.
  // The frame itself gets the unscaled width and height along with the ratio.
  const double left = UbwDeviceConst::deviceWidth() - UbwDeviceConst::rightDockWidth() * ratio - kWidth * ratio;
  const double top = UbwDeviceConst::deviceHeight() - UbwDeviceConst::bottomDockHeight() * ratio - height * ratio;
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host != nullptr) {
    try {
      vn::toolkit::WindowController window(*host, _windowId);
      // The minimum is set before the frame, and the corner radius last. An exception skips the
      // remaining steps and is logged.
      co_await window.setMinSize(kWidth, height);
      co_await window.setFrame(QRectF(left, top, kWidth, height), vn::toolkit::MonitorPlacement::root, ratio);
      QString operation = u"setCornerRadius"_s;
      QCborMap radius{{u"radius"_s, 10}};
      co_await host->windowOperation(_windowId, std::move(operation), std::move(radius));
    } catch (const std::exception& error) {
      windowDebugPrint(u"cloud disk updateWindowSize error:"_s + QString::fromUtf8(error.what()));
    }
  }
  // Sent in the other cases too, without a host or after a logged error, so listeners can refresh
  // either way.
  Q_EMIT changed();
}

QCoro::Task<> UBWCloudDiskVM::closeMyselfWindow() {
  // The close button, the bottom button and the timer can each get here; the first one sets the
  // flag before waiting and later ones return.
  if (_closing) co_return;
  _closing = true;
  // Closing is started first and not waited for, then the entry under this key code is deleted.
  AppWindowCreateManager::share().closeWindow();  // not awaited
  QString keyCode = _keyCode;
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
}

UBWBadgeCloudDiskControlledVM::UBWBadgeCloudDiskControlledVM(qint64 windowId,
                                                             UbwBadgeCloudDiskControlledWindowModel model,
                                                             QObject* parent)
    : UbwCloudDiskVMBase(windowId, model.keyCode, kHeight, parent), _model(std::move(model)) {
  // The name is looked up once, during construction, so the widget can read it as soon as the view
  // model exists.
  _getPeerName();
}

// Finds the peer's name by matching the session index. With index 3 in the model, an entry with
// index 3 and peername "PC" gives "PC". Text that is not a JSON array gives an empty list, and
// without a match the name stays as it was.
void UBWBadgeCloudDiskControlledVM::_getPeerName() {
  const QString sessions = UbwNoticeServices::instance().connectedSessions();
  const QJsonArray list = QJsonDocument::fromJson(sessions.toUtf8()).array();
  for (const QJsonValue& entry : list) {
    const QJsonObject item = entry.toObject();
    // The index may be a number or numeric text, as cloudInteger reads both; a missing one counts
    // as 0. The first match ends the search.
    if (cloudInteger(QCborValue::fromJsonValue(item.value(u"index"_s))) != _model.index) continue;
    _peerName = cloudText(QCborValue::fromJsonValue(item.value(u"peername"_s)));
    break;
  }
  Q_EMIT changed();
}

QCoro::Task<> UBWBadgeCloudDiskControlledVM::updateWindowSize() {
  _height = std::max(kHeight, _contentHeight);
  const double height = _height;
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host != nullptr) {
    try {
      vn::toolkit::WindowController window(*host, _windowId);
      co_await window.setMinSize(kWidth, height);
      // The window is aligned to the bottom right corner by the call itself, so unlike the install
      // notice this needs no screen size, dock size or pixel ratio. A new ratio still leads here
      // and places the window again.
      co_await window.setAlignmentPosition(kWidth, height, vn::toolkit::WindowAlignment::bottomRight, 0, 0,
                                           vn::toolkit::MonitorPlacement::root);
      QString operation = u"setCornerRadius"_s;
      QCborMap radius{{u"radius"_s, 10}};
      co_await host->windowOperation(_windowId, std::move(operation), std::move(radius));
    } catch (const std::exception& error) {
      windowDebugPrint(u"cloud disk mapping updateWindowSize error:"_s + QString::fromUtf8(error.what()));
    }
  }
  Q_EMIT changed();
}

QCoro::Task<> UBWBadgeCloudDiskControlledVM::closeMyselfWindow() {
  // The same guard as in the install notice, but the order differs: the entry under the key code
  // is deleted and waited for before the window closes.
  if (_closing) co_return;
  _closing = true;
  QString keyCode = _keyCode;
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
  co_await AppWindowCreateManager::share().closeWindow();
}

// ---- the install notice

UbwBadgeCloudDiskWidget::UbwBadgeCloudDiskWidget(const QCborMap& argument, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(u"cloudDiskInstall-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  UbwBadgeCloudDiskWindowModel model = UbwBadgeCloudDiskWindowModel::fromFullJson(argument);
  // The id of the window really opened replaces the one from the start data, and must be in place
  // before initData registers the model under it.
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWCloudDiskVM>(windowId, std::move(model));
  // The first sizing comes before the labels exist, so it has no measured content; measureLater
  // can enlarge the window afterwards.
  _vm->updateWindowSize();  // not awaited
  // Not cancelled by an earlier close: the view model acts once.
  _lifetime = vn::toolkit::singleShot(kLifetimeMs, [this] { _vm->closeMyselfWindow(); });
  QPointer<UbwBadgeCloudDiskWidget> self(this);
  // The target contains a random UUID, so several notices in one process do not share a listener
  // and the destructor removes just its own.
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);

  const AppLocalizations& texts = getLocalizations(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 0);
  layout->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [this] { _vm->closeMyselfWindow(); }, .title = texts.tarvelCloudStorage(),
       .onDragStart = ubwWindowDragStart(windowId)},
      this);
  layout->addWidget(_titleBar);
  _message = new QLabel(texts.rdOnInstallCloudDriveEnabledUponCompletion(), this);
  _message->setObjectName(u"cloudDiskInstallMessage"_s);
  _message->setWordWrap(true);
  cloudFontSize(_message, 16);
  cloudColour(_message, vn::kit::theme(this).text1);
  // The message takes the spare height, which holds the button row at the bottom.
  layout->addWidget(_message, 1);
  // The click type is ignored: whichever button reports, the notice closes.
  _buttons = new UbwBottomBtnBadgeWidget(
      {.onClick = [this](UbzBottomBtnClickType) { _vm->closeMyselfWindow(); }, .rightText = texts.i_know(),
       .backgroundColor = QColor(Qt::transparent)},
      this);
  _buttons->setMinimumHeight(64);
  layout->addWidget(_buttons);
  // Comes last, since the height is only right once everything is in the layout.
  measureLater(this, _vm.get());
}

// Without this the reset-frame listener would stay registered after the notice is gone.
UbwBadgeCloudDiskWidget::~UbwBadgeCloudDiskWidget() { UbwResetFrame::removeListener(_listenerTarget); }

QString UbwBadgeCloudDiskWidget::messageText() const { return _message->text(); }

void UbwBadgeCloudDiskWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
  // A paint follows when the window moves to a screen with another scale, so the ratio is compared
  // here as well as on show.
  _vm->checkPixelRatio(devicePixelRatioF());
}

void UbwBadgeCloudDiskWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _vm->checkPixelRatio(devicePixelRatioF());
}

// ---- the mapping notice

UbwBadgeCloudDiskControlledWidget::UbwBadgeCloudDiskControlledWidget(const QCborMap& argument, qint64 windowId,
                                                                     QWidget* parent)
    : QWidget(parent),
      _listenerTarget(u"cloudDiskControlled-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  UbwBadgeCloudDiskControlledWindowModel model = UbwBadgeCloudDiskControlledWindowModel::fromFullJson(argument);
  model.windowId = QString::number(windowId);
  // Registers the model while it is still whole; the view model takes it over by move just below.
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeCloudDiskControlledVM>(windowId, std::move(model));
  _vm->updateWindowSize();  // not awaited
  // Closes the notice when the time is up. If a button was quicker, the call returns at the view
  // model's flag.
  _lifetime = vn::toolkit::singleShot(kLifetimeMs, [this] { _vm->closeMyselfWindow(); });
  QPointer<UbwBadgeCloudDiskControlledWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);

  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 0);
  layout->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [this] { _vm->closeMyselfWindow(); }, .onDragStart = ubwWindowDragStart(windowId)}, this);
  layout->addWidget(_titleBar);
  auto* first = new QLabel(texts.rdOtherPartyEnabledCloudStorageMapping(), this);
  first->setWordWrap(true);
  cloudFontSize(first, 16);
  cloudColour(first, colors.text1);
  layout->addWidget(first);
  layout->addSpacing(4);
  // The hint and its folder link wrap as one text.
  auto* second = new QLabel(this);
  second->setObjectName(u"cloudDiskSharedFolder"_s);
  second->setWordWrap(true);
  second->setTextFormat(Qt::RichText);
  second->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // Both translations are escaped because the label reads rich text, where a "<" or "&" in them
  // would count as markup. The target "folder" is a mere marker: the click handler ignores it and
  // opens the stored path.
  second->setText(texts.rdTheComputerNetworkLocationHere().toHtmlEscaped() + u" <a href=\"folder\" style=\"color:"_s +
                  colors.primary.name() + u";text-decoration:none\">"_s + texts.rdCloudSharedFolder().toHtmlEscaped() +
                  u"</a>"_s);
  cloudFontSize(second, 14);
  cloudColour(second, colors.text2);
  // The label is not set to open links by itself, so a click arrives as this signal.
  connect(second, &QLabel::linkActivated, this, [this] { openSharedFolder(); });
  layout->addWidget(second);
  layout->addSpacing(4);
  auto* third = new QHBoxLayout;
  third->setSpacing(4);
  // The glyph is chosen once from the start data and does not follow later changes.
  _icon = new GlyphIcon({.icon = PexaIconData(_vm->model().platformGlyph()), .size = 16}, this);
  third->addWidget(_icon, 0, Qt::AlignTop);
  _name = new QLabel(this);
  _name->setObjectName(u"cloudDiskPeerName"_s);
  _name->setWordWrap(true);
  cloudFontSize(_name, 14);
  cloudColour(_name, colors.text1);
  third->addWidget(_name, 1);
  layout->addLayout(third);
  layout->addStretch(1);
  _buttons = new UbwBottomBtnBadgeWidget(
      {.onClick = [this](UbzBottomBtnClickType) { _vm->closeMyselfWindow(); }, .rightText = texts.allRight(),
       .backgroundColor = QColor(Qt::transparent)},
      this);
  _buttons->setMinimumHeight(64);
  layout->addWidget(_buttons);
  // Set directly, because the view model sent its first changed signal in its constructor, before
  // the connection below was made.
  _name->setText(_vm->peerName());
  measureLater(this, _vm.get());
  // The signal also follows each resize, so the name is simply set again from the view model.
  connect(_vm.get(), &UbwVmResetFrame::changed, this, [this] { _name->setText(_vm->peerName()); });
}

UbwBadgeCloudDiskControlledWidget::~UbwBadgeCloudDiskControlledWidget() {
  // Uses the same random target as the constructor, so other notices keep their listeners.
  UbwResetFrame::removeListener(_listenerTarget);
}

QString UbwBadgeCloudDiskControlledWidget::nameText() const { return _name->text(); }

void UbwBadgeCloudDiskControlledWidget::openSharedFolder() {
  // The stored path goes to the shell as it is; the result is not used.
  UbwNoticeServices::instance().shellOpenUrl(_vm->model().cloudDiskDriveName);  // not awaited
}

void UbwBadgeCloudDiskControlledWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
  // Does nothing while the ratio is unchanged, which makes it cheap enough for every paint.
  _vm->checkPixelRatio(devicePixelRatioF());
}

void UbwBadgeCloudDiskControlledWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _vm->checkPixelRatio(devicePixelRatioF());
}
