/*
 * Drives a small floating window for a W0.8 capture device, with one tab for the picture and one
 * for the device's details. The window owns a single page at a time and replaces it when the tab
 * changes; what outlives a page sits in the shared W8DevInfo and W8DesktopVM objects, whose
 * changed signals make the pages redraw. Device calls go through w8Instance() and calls to other
 * windows through services(), both as coroutines that detach() starts without waiting. An
 * initW8Device message sets things going: the proxy is started first, then polling, then the
 * camera. Code that touches a widget after a wait first looks at a weak pointer to its _alive
 * flag, because the widget may be gone by then.
 */
#include "ubw_badge_w8_float_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "asset_paths.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include <qcoro/qcorotimer.h>
#include "uikit_w8.h"
#include "vn_logger.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_float_services.h"
#include "w8_texture_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCloseGlyph = 59068;
constexpr int kEditGlyph = 59063;
constexpr int kControlViewDelayMs = 500;
// The waits fall between tries, not after the last one: 5 tries with 300 ms between them wait 4 x
// 300 = 1200 ms in all, besides the time the calls take.
constexpr int kDeviceListTries = 5;
constexpr int kQualityTries = 20;
constexpr int kRetryMs = 300;
constexpr int kFullScreenTries = 20;
constexpr int kFullScreenRetryMs = 200;
// Compared with whole entries of the device list, so the name has to match exactly, case and
// spaces included.
const QString kCaptureDevice = u"Pexa W0.8"_s;

W8FloatServices& services() { return W8FloatServices::instance(); }

// The window's texts and controls in the colours of the theme in effect.
void applyThemePalette(QWidget* widget) {
  const PexaThemeExtension& colors = vn::kit::theme(widget);
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, colors.text1);
  }
  // The roles from here on are the ones the style sheets below name: mid is the name field's
  // border, midlight the tab pill, base and highlight the checked tab. A role dropped here leaves
  // those rules with the colour of the former palette.
  palette.setColor(QPalette::PlaceholderText, colors.text4);
  palette.setColor(QPalette::Base, colors.bg2);
  palette.setColor(QPalette::Button, colors.bg2);
  palette.setColor(QPalette::Mid, colors.border2);
  palette.setColor(QPalette::Midlight, colors.fill2);
  palette.setColor(QPalette::Highlight, colors.primary);
  widget->setPalette(palette);
}

// Suspends the calling coroutine while the event loop keeps running, so the window still paints
// and takes clicks between retries. The timer lives in the coroutine's frame and must be started
// before it is awaited.
QCoro::Task<> pause(int ms) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms);
  co_await timer;
}

// Starts a task nobody waits for and logs a std::exception that comes out of it, with the given
// place in the text. The inner lambda captures nothing and takes both values as parameters:
// parameters are kept in the coroutine's frame, while captures would die with the temporary lambda
// at the first wait.
void detach(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> run, QString place) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::error(u"[ubw_badge_w8_float_view] ["_s + place + u"] failed"_s, error);
    }
  }(std::move(task), std::move(where));
}

// A window id number that names a window.
bool names(int id) { return id != 0 && id != -1; }

// Any type other than quality_1080 reads as 720P. The two texts are also what open() and
// setVideoQuality() are given and what the about page compares its selection with, so they must
// stay the same everywhere.
QString qualityText(VideoQualityType type) {
  return type == VideoQualityType::quality_1080 ? u"1080P"_s : u"720P"_s;
}

QLabel* textLabel(const QString& text, QWidget* parent, int pixelSize = 14) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  return label;
}

}  // namespace

// ---- TextFieldExample ----

TextFieldExample::TextFieldExample(QString name, QWidget* parent) : QWidget(parent), _name(std::move(name)) {
  setObjectName(u"w8NameEditor"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  _label = textLabel(QString(), this);
  _label->setObjectName(u"w8NameText"_s);
  _label->setMaximumWidth(kMaxShownWidth);
  // The label has no hover signal of its own to connect to; eventFilter() starts and stops the
  // tooltip timer from its enter and leave events.
  _label->installEventFilter(this);
  _tooltipTimer = new QTimer(this);
  _tooltipTimer->setSingleShot(true);
  _tooltipTimer->setInterval(kTooltipDelayMs);
  connect(_tooltipTimer, &QTimer::timeout, this, [this] {
    // Checked when the timer fires, not when it starts: within the delay the label may have been
    // hidden by an edit, and a name that fits has an empty tip.
    if (_label->isVisible() && !_label->toolTip().isEmpty()) QToolTip::showText(QCursor::pos(), _label->toolTip(), _label);
  });
  _edit = new QPushButton(this);
  _edit->setObjectName(u"w8NameEdit"_s);
  _edit->setFlat(true);
  _edit->setFixedSize(18, 18);
  _edit->setCursor(Qt::PointingHandCursor);
  _edit->setStyleSheet(u"QPushButton { border: none; background: transparent; }"_s);
  auto* glyph = new GlyphIcon({.icon = PexaIconData(kEditGlyph), .size = 18}, _edit);
  // Lets clicks pass through the glyph to the button beneath it; otherwise the glyph, which covers
  // the button, would take them.
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  _field = new QLineEdit(this);
  _field->setObjectName(u"w8NameField"_s);
  _field->setFixedSize(120, 30);
  _field->setMaxLength(kMaxLength);
  _field->setStyleSheet(u"QLineEdit { border: 1px solid palette(mid); border-radius: 4px; padding: 0 4px; }"_s);
  row->addWidget(_label);
  row->addWidget(_edit);
  row->addWidget(_field);
  row->addStretch(1);
  connect(_edit, &QPushButton::clicked, this, &TextFieldExample::startEditing);
  // Enter sends this signal, and so can the loss of focus when submit() hides the field. submit()
  // sets _displayMode before it hides anything, so the second signal finds the edit closed and
  // nothing is sent twice.
  connect(_field, &QLineEdit::editingFinished, this, [this] {
    if (!_displayMode) submit();
  });
  refresh();
}

TextFieldExample::~TextFieldExample() { *_alive = false; }

bool TextFieldExample::eventFilter(QObject* watched, QEvent* event) {
  // A cut name shows in full after 500 ms under the pointer, sooner than the style's own delay.
  if (watched == _label) {
    if (event->type() == QEvent::Enter) _tooltipTimer->start();
    if (event->type() == QEvent::Leave) _tooltipTimer->stop();
    // Swallows the label's ordinary tooltip event, which leaves the timer as the one thing that
    // shows the tip.
    if (event->type() == QEvent::ToolTip) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Takes a name from outside as both the shown and the saved one, so submitting it unchanged
// uploads nothing. During an edit the typed text in the field stays, because only the label is
// rewritten, but submit() then compares against this newer name.
void TextFieldExample::setName(const QString& name) {
  _name = name;
  _currentText = name;
  _savedName = name;
  refresh();
}

void TextFieldExample::startEditing() {
  _displayMode = false;
  // The field is filled from the full name, not from the label, whose text may have been cut with
  // an ellipsis.
  _field->setText(_currentText);
  refresh();
  _field->setFocus();
}

void TextFieldExample::submit() {
  _currentText = _field->text();
  _displayMode = true;
  refresh();
  // Only a changed, non-empty name goes to the device. With "Desk" set by setName(), clearing the
  // field makes refresh() fall back to _name, so the label shows "Desk" again and no upload
  // starts. The tracking call below is made in either case.
  if (_currentText != _savedName && !_currentText.isEmpty()) detach(upload(_currentText), u"upload"_s);
  services().track(u"W0.8悬浮球_关于_修改设备名称"_s, QString());
}

// Passes the name on in a fixed order: device, control view, shared W8DevInfo, main window. Each
// of the first two has to succeed before the next step, so the shared name changes only once the
// device and the control view have taken it.
QCoro::Task<> TextFieldExample::upload(QString name) {
  std::weak_ptr<bool> alive = _alive;
  auto store = w8Instance().setW8DevInfo(name);
  const int answer = co_await std::move(store);
  // Zero is the device's yes. Any other answer ends here with _savedName untouched, so the same
  // text still counts as changed and can be submitted again.
  if (answer != 0) co_return;
  auto tell = services().sendTitleToControlView(name);
  const bool told = co_await std::move(tell);
  if (!told) co_return;
  W8DevInfo::share().deviceName = name;
  // On an open about page this comes straight back through AboutPage::refresh() into setName(),
  // before the next line runs.
  Q_EMIT W8DevInfo::share().changed();
  auto send = services().sendDeviceInfoToMain();
  co_await std::move(send);
  if (alive.expired()) co_return;
  _savedName = name;
}

void TextFieldExample::refresh() {
  const QString shown = _currentText.isEmpty() ? _name : _currentText;
  // Measured in the label's own font, since the limit is a width in pixels and not a number of
  // characters.
  const QFontMetrics metrics(_label->font());
  if (metrics.horizontalAdvance(shown) > kMaxShownWidth) {
    _label->setText(metrics.elidedText(shown, Qt::ElideRight, kMaxShownWidth));
    _label->setToolTip(shown);
    _label->setToolTipDuration(-1);
  } else {
    _label->setText(shown);
    // An empty tip marks a name that fits; the tooltip timer relies on it to stay silent.
    _label->setToolTip(QString());
  }
  _label->setVisible(_displayMode);
  _edit->setVisible(_displayMode);
  _field->setVisible(!_displayMode);
}

// ---- VideoPage ----

VideoPage::VideoPage(W8DevInfo& devInfo, bool noVideo, W8DesktopVM& desktopVM, QWidget* parent)
    : QWidget(parent), _devInfo(devInfo), _desktopVM(desktopVM) {
  // The argument is not used: refresh() reads noVideo from the model, which can change after the
  // page is built.
  Q_UNUSED(noVideo)
  setObjectName(u"w8VideoPage"_s);
  setFixedSize(320, 180);
  const AppLocalizations& texts = getLocalizations(this);
  _failure = textLabel(texts.w8OpenCameraFailedDes1() + u"\n"_s + texts.w8OpenCameraFailedDes2(), this, 12);
  _failure->setObjectName(u"w8OpenCameraFailed"_s);
  _failure->setAlignment(Qt::AlignCenter);
  _failure->setWordWrap(true);
  _failure->setGeometry(10, 0, 300, 170);  // raised by 10 px
  _fullScreen = new QPushButton(texts.w8VideoFullScreenShow(), this);
  _fullScreen->setObjectName(u"w8VideoFullScreenShow"_s);
  _fullScreen->setCursor(Qt::PointingHandCursor);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  _fullScreen->setStyleSheet(u"QPushButton { border: none; border-radius: 4px; padding: 6px 14px; color: %1; background: %2; }"
                             u"QPushButton:hover { background: %3; }"_s
                                 .arg(colors.white.name(), colors.primary.name(), colors.primaryHover.name()));
  // The button must have its final size, with the style sheet's padding counted in, before the
  // next line centres it.
  _fullScreen->adjustSize();
  _fullScreen->move((width() - _fullScreen->width()) / 2, (height() - _fullScreen->height()) / 2);
  connect(_fullScreen, &QPushButton::clicked, this, &VideoPage::fullScreenRequested);
  // What the page shows depends on noVideo in one model and hdmiStatus in the other, so a change
  // in either has to bring a refresh.
  connect(&_desktopVM, &W8DesktopVM::changed, this, &VideoPage::refresh);
  connect(&_devInfo, &W8DevInfo::changed, this, &VideoPage::refresh);
  refresh();
}

bool VideoPage::showsFailure() const { return _desktopVM.noVideo; }

bool VideoPage::showsLive() const { return _live != nullptr && _live->isVisible(); }

void VideoPage::refresh() {
  _failure->setVisible(_desktopVM.noVideo);
  _fullScreen->setVisible(!_desktopVM.noVideo);
  // A live picture needs both an open camera and the HDMI status "1". With the camera open and
  // another status, the texture stays hidden and the still picture from paintEvent() shows behind
  // the full screen button.
  const bool live = !_desktopVM.noVideo && _devInfo.hdmiStatus == u"1"_s;
  // The texture is made the first time there is a picture to show: by then the capture is open.
  if (live && _live == nullptr) {
    // Making the texture changes the model, which brings this refresh back before the view is
    // kept: that one must not make a second view.
    if (_makingLive) return;
    _makingLive = true;
    _live = new W8TextureWidget(false, _desktopVM, this);
    _makingLive = false;
    _live->setGeometry(rect());
  }
  if (_live != nullptr) {
    _live->setVisible(live);
    // The view is made after the label and the button and would lie on top of them; lowering it
    // keeps the button visible and clickable over the picture. Once made, the view is kept and
    // only hidden or shown.
    _live->lower();
  }
  _fullScreen->raise();
  update();
}

void VideoPage::paintEvent(QPaintEvent*) {
  // Without video the failure text stands alone, with no picture under it.
  if (_desktopVM.noVideo) return;
  QPainter painter(this);
  // The file name comes from the localized texts, so the picture can differ by language. A picture
  // that can't be loaded is skipped.
  const QPixmap picture(vn::platform::assetPath(getLocalizations(this).w8Novide0()));
  if (picture.isNull()) return;
  // Fills the page and cuts off what sticks out. A 640 x 400 picture is scaled by the larger of
  // 320/640 and 180/400, giving 320 x 200, and is drawn at y = (180 - 200) / 2 = -10, which loses
  // 10 px at the top and at the bottom.
  const QPixmap cover = picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  painter.drawPixmap((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover);
}

// ---- AboutPage ----

AboutPage::AboutPage(W8DevInfo& devInfo, QWidget* parent) : QWidget(parent), _devInfo(devInfo) {
  setObjectName(u"w8AboutPage"_s);
  setFixedSize(320, 180);
  const AppLocalizations& texts = getLocalizations(this);
  _details = new QWidget(this);
  _details->setObjectName(u"w8AboutDetails"_s);
  _details->setGeometry(rect());
  auto* rows = new QVBoxLayout(_details);
  rows->setContentsMargins(28, 12, 8, 12);
  rows->setSpacing(8);
  // Builds one line of title, value and an optional extra widget. The stretch at the end keeps the
  // widgets together at the left.
  auto addRow = [&](const QString& title, QWidget* value, QWidget* extra = nullptr) {
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    QLabel* titleLabel = textLabel(title, this);
    titleLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(titleLabel);
    row->addWidget(value);
    if (extra != nullptr) {
      row->addSpacing(4);
      row->addWidget(extra);
    }
    row->addStretch(1);
    // Adding the row to this layout makes _details the parent of the row's widgets, though they
    // were created on the page, so they show and hide with it.
    rows->addLayout(row);
  };
  addRow(texts.w8DeviceNum(), textLabel(texts.w8Name(), this));
  _name = new TextFieldExample(_devInfo.deviceName, this);
  addRow(texts.w8DeviceName(), _name);
  _sn = textLabel(QString(), this);
  _sn->setObjectName(u"w8DeviceSnValue"_s);
  addRow(texts.w8DeviceSn(), _sn);
  _version = textLabel(QString(), this);
  _version->setObjectName(u"w8DeviceVersionValue"_s);
  _check = new QPushButton(texts.w8CheckVersion(), this);
  _check->setObjectName(u"w8CheckVersion"_s);
  _check->setFlat(true);
  _check->setCursor(Qt::PointingHandCursor);
  connect(_check, &QPushButton::clicked, this, [this] { detach(checkW8Version(), u"checkW8Version"_s); });
  addRow(texts.w8DeviceVersion(), _version, _check);
  auto* choices = new QWidget(this);
  auto* choiceRow = new QHBoxLayout(choices);
  choiceRow->setContentsMargins(0, 0, 0, 0);
  choiceRow->setSpacing(8);
  _1080 = new QRadioButton(u"1080P"_s, choices);
  _720 = new QRadioButton(u"720P"_s, choices);
  _1080->setFixedWidth(68);
  _720->setFixedWidth(68);
  choiceRow->addWidget(_1080);
  choiceRow->addWidget(_720);
  _group = new QButtonGroup(this);
  _group->addButton(_1080);
  _group->addButton(_720);
  addRow(texts.w8VideoResolution(), choices);
  rows->addStretch(1);
  applyChoiceLook();
  // The starting choice comes from the shared model. setChecked() sends no clicked signal, so
  // opening the page does not set the device's resolution.
  _selected = qualityText(W8DesktopVM::share().videoQualityType);
  (_selected == u"1080P"_s ? _1080 : _720)->setChecked(true);
  // clicked comes from the user's own choice and not from setChecked(), so chooseResolution() can
  // set the button without calling itself again.
  connect(_1080, &QRadioButton::clicked, this, [this] { chooseResolution(u"1080P"_s); });
  connect(_720, &QRadioButton::clicked, this, [this] { chooseResolution(u"720P"_s); });
  connect(&_devInfo, &W8DevInfo::changed, this, &AboutPage::refresh);
  refresh();
  _upgradeMgr = services().makeUpgradeMgr();
  _progressTimer = new QTimer(this);
  _progressTimer->setObjectName(u"w8UpgradeProgressTimer"_s);
  // The timer is only prepared here, not started. Its ticks run detached, so a thrown
  // std::exception is logged and does not reach the event loop.
  _progressTimer->setInterval(kProgressIntervalMs);
  connect(_progressTimer, &QTimer::timeout, this, [this] { detach(upgradeProgressTick(), u"upgradeProgressTimer"_s); });
  buildUpgradeView();
}

AboutPage::~AboutPage() { *_alive = false; }

void AboutPage::refresh() {
  _sn->setText(_devInfo.sn);
  _version->setText(_devInfo.hwVersion);
  // This also resets what the editor regards as saved, so a name that came from the device is not
  // uploaded back to it.
  _name->setName(_devInfo.deviceName);
}

void AboutPage::chooseResolution(const QString& choice) {
  // A click on the button that is already selected ends here; otherwise it could lead to the
  // capture being reopened for nothing.
  if (choice == _selected) return;
  _selected = choice;
  (_selected == u"1080P"_s ? _1080 : _720)->setChecked(true);
  // Nothing of the page is captured: setVideoQuality() works on shared objects only, so a change
  // of tab may delete the page while the device is still answering. Its result is dropped here
  // because the outcome shows through noVideo.
  [](QString quality) -> QCoro::Task<> {
    auto set = setVideoQuality(quality);
    co_await std::move(set);
  }(choice);
  W8DesktopVM& vm = W8DesktopVM::share();
  // Given to the model without waiting for the device's answer. openCamera() asks the same model
  // for the quality type when the capture is next opened.
  detach(vm.setW8VideoQualityType(choice == u"1080P"_s ? VideoQualityType::quality_1080 : VideoQualityType::quality_720),
         u"setW8VideoQualityType"_s);
  services().track(u"W0.8悬浮球_输出分辨率"_s, choice);
}

// Asks for the quality once, and if the device refuses, reopens the capture at that quality and
// asks once more. If the reopening or the second request is refused, noVideo becomes true and the
// video page shows its failure text.
QCoro::Task<bool> AboutPage::setVideoQuality(QString choice) {
  W8DesktopVM& vm = W8DesktopVM::share();
  try {
    auto first = trySetQuality(choice);
    if (co_await std::move(first)) co_return true;
    auto reopen = w8Instance().open(choice);
    if (!co_await std::move(reopen)) {
      vm.noVideo = true;
      Q_EMIT vm.changed();
      co_return false;
    }
    auto again = trySetQuality(choice);
    const bool took = co_await std::move(again);
    vm.noVideo = !took;
    Q_EMIT vm.changed();
    co_return took;
  } catch (const std::exception& error) {
    // A thrown error is reported as false but leaves noVideo as it was, unlike a plain refusal.
    VnLogger::error(u"[w8_about_page_widget] [setVideoQuality] W0.8 set video quality failed: "_s +
                    QString::fromUtf8(error.what()));
    co_return false;
  }
}

// The result tells only whether the device took the quality. Telling the control view comes on
// top: a missing view or an error while sending is logged, and the method still returns true.
QCoro::Task<bool> AboutPage::trySetQuality(QString choice) {
  auto set = w8Instance().setVideoQuality(choice);
  const bool took = co_await std::move(set);
  if (!took) co_return false;
  try {
    auto lookUp = services().controlId();
    const QString id = co_await std::move(lookUp);
    // These three ids all stand for "no control view", so there is nobody to send to.
    if (id == u"0"_s || id == u"-1"_s || id.isEmpty()) {
      VnLogger::error(u"[w8_about_page_widget] [_notifyQualityChanged] W0.8 Control View ID is "_s + id +
                      u", Cannot send videoQualityChanged message."_s);
    } else {
      auto tell = services().sendToSub(u"w8MsgVideoQualityChanged"_s, id, {});
      co_await std::move(tell);
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[w8_about_page_widget] [_notifyQualityChanged] failed"_s, error);
  }
  W8DesktopVM& vm = W8DesktopVM::share();
  // A device that takes a quality is taken to deliver a picture again, so an earlier failure text
  // is cleared.
  vm.noVideo = false;
  Q_EMIT vm.changed();
  co_return true;
}

void AboutPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The style sheet below holds colours written out as names, which do not follow the palette, so
  // it has to be built again for the new theme.
  if (event->type() == QEvent::PaletteChange) applyChoiceLook();
}

// The style's own indicator outlines itself from the window colour, which on the dark panel
// leaves no ring to see: the choices draw theirs in the theme's colours.
void AboutPage::applyChoiceLook() {
  const PexaThemeExtension& colors = vn::kit::theme(this);
  // Both states measure the same outside: 12 + 2 x 1 = 14 px unchecked and 6 + 2 x 4 = 14 px
  // checked, with a radius of 7 px as half of that. Change one size alone and the circle jumps or
  // loses its shape when it is chosen.
  const QString sheet =
      u"QRadioButton { color: %4; spacing: 6px; }"
      u"QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px; border: 1px solid %1; background: %2; }"
      u"QRadioButton::indicator:hover { border-color: %3; }"
      u"QRadioButton::indicator:checked { width: 6px; height: 6px; border: 4px solid %3; background: %2; }"_s
          .arg(colors.text4.name(), colors.bg2.name(), colors.primary.name(), colors.text1.name());
  for (QRadioButton* choice : {_1080, _720}) {
    // The pointers are checked because a palette change may arrive before the choices exist, and
    // an equal sheet is left alone to spare a needless restyle.
    if (choice != nullptr && choice->styleSheet() != sheet) choice->setStyleSheet(sheet);
  }
}

void AboutPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(vn::kit::theme(this).bg2);
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

// ---- UbwBadgeW8FloatWidget ----

UbwBadgeW8FloatWidget::UbwBadgeW8FloatWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"ubwBadgeW8Float"_s);
  // Leaves the corners outside the rounded background of paintEvent() see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(345, 240);
  applyThemePalette(this);
  const AppLocalizations& texts = getLocalizations(this);

  auto* logo = new QLabel(this);
  logo->setObjectName(u"w8FloatLogo"_s);
  logo->setGeometry(10, 15, 20, 20);
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/login_logo.png"_s)));

  auto* pill = new QWidget(this);
  pill->setObjectName(u"w8FloatTabs"_s);
  pill->setGeometry((width() - 156) / 2, 9, 156, 32);
  pill->setAttribute(Qt::WA_StyledBackground);
  // The colours are named by palette role, so they come from what applyThemePalette() put into the
  // window's palette.
  pill->setStyleSheet(u"#w8FloatTabs { border-radius: 16px; background: palette(midlight); }"
                      u"QPushButton { border: none; border-radius: 13px; padding: 0 8px; background: transparent; }"
                      u"QPushButton:checked { background: palette(base); color: palette(highlight); }"_s);
  auto* tabs = new QHBoxLayout(pill);
  tabs->setContentsMargins(3, 3, 3, 3);
  tabs->setSpacing(0);
  _viewTab = new QPushButton(texts.w8View(), pill);
  _viewTab->setObjectName(u"w8View"_s);
  _aboutTab = new QPushButton(texts.w8About(), pill);
  _aboutTab->setObjectName(u"w8About"_s);
  for (QPushButton* tab : {_viewTab, _aboutTab}) {
    // A checkable button flips its own state on a click, before selectTab() is called. The state
    // is therefore set again for both tabs in rebuild().
    tab->setCheckable(true);
    tab->setCursor(Qt::PointingHandCursor);
    tab->setFixedHeight(26);
    tabs->addWidget(tab, 1);
  }
  connect(_viewTab, &QPushButton::clicked, this, [this] { selectTab(0); });
  connect(_aboutTab, &QPushButton::clicked, this, [this] { selectTab(1); });

  _close = new QPushButton(this);
  _close->setObjectName(u"w8FloatClose"_s);
  _close->setAccessibleName(u"close"_s);
  _close->setFlat(true);
  _close->setCursor(Qt::PointingHandCursor);
  _close->setGeometry(width() - 32, 15, 20, 20);
  _close->setStyleSheet(u"QPushButton { border: none; background: transparent; }"_s);
  auto* cross = new GlyphIcon({.icon = PexaIconData(kCloseGlyph), .size = 12}, _close);
  cross->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Centres the 12 px glyph in the 20 px button: (20 - 12) / 2 = 4.
  cross->move(4, 4);
  connect(_close, &QPushButton::clicked, this, [this] { detach(hideSelf(), u"close"_s); });

  _devInfoTimer = new QTimer(this);
  _devInfoTimer->setInterval(kDevInfoIntervalMs);
  // The timer does not run until startKmProxy() starts it. A tick is not waited for, so a slow
  // device answer can overlap with the next tick.
  connect(_devInfoTimer, &QTimer::timeout, this, [this] { detach(getW8DevInfoTick(), u"getW8DevInfoTimer"_s); });

  std::weak_ptr<bool> alive = _alive;
  // Answers true at once and leaves the start-up running, so the sender does not wait through the
  // camera's retries and cannot learn from the answer whether they worked.
  services().addHandler(u"initW8Device"_s, [this, alive](QCborMap) -> QCoro::Task<QCborValue> {
    if (!alive.expired()) detach(initData(), u"initData"_s);
    co_return QCborValue(true);
  });
  // Lets another part of the program halt the polling; the next initW8Device message starts it
  // again.
  services().addHandler(u"w8MsgCancelGetDevInfoTimer"_s, [this, alive](QCborMap) -> QCoro::Task<QCborValue> {
    if (!alive.expired()) _devInfoTimer->stop();
    co_return QCborValue(true);
  });
  detach(W8DesktopVM::share().initConfigData(), u"initConfigData"_s);
  const qint64 own = parseWindowId(services().ownWindowId());
  // Only a positive number is treated as a window id, and without one the two window calls are
  // left out. hideSelf() applies the same limit.
  if (own > 0) {
    detach(services().setSkipTaskbar(own, true), u"setSkipTaskbar"_s);
    detach(services().excludeFromCapture(own), u"excludeFromCapture"_s);
  }
  rebuild();
}

void UbwBadgeW8FloatWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A switch of the look gives the window its theme's palette (or its parent's): the texts take
  // the new theme's colours again. Setting them sends one more change, which is ours.
  if (event->type() != QEvent::PaletteChange || _applyingLook) return;
  _applyingLook = true;
  applyThemePalette(this);
  _applyingLook = false;
}

UbwBadgeW8FloatWidget::~UbwBadgeW8FloatWidget() {
  *_alive = false;
  _devInfoTimer->stop();
  // The handlers hold a pointer to this window while the services object lives on, so they have to
  // be taken out here, under the same names they were added with.
  services().removeHandler(u"initW8Device"_s);
  services().removeHandler(u"w8MsgCancelGetDevInfoTimer"_s);
}

// Null while the other page is open, which is how rebuild() tells whether the video page is
// already there.
VideoPage* UbwBadgeW8FloatWidget::videoPage() const { return qobject_cast<VideoPage*>(_page.data()); }
AboutPage* UbwBadgeW8FloatWidget::aboutPage() const { return qobject_cast<AboutPage*>(_page.data()); }
bool UbwBadgeW8FloatWidget::devInfoTimerActive() const { return _devInfoTimer->isActive(); }

void UbwBadgeW8FloatWidget::rebuild() {
  _viewTab->setChecked(_tabIndex == 0);
  _aboutTab->setChecked(_tabIndex == 1);
  // The video page is kept when it is already showing, together with its live texture. The about
  // page has no such exit and is made anew each time.
  if (_tabIndex == 0 && videoPage() != nullptr) return;
  // The old page goes at once, so its pending coroutines find their _alive pointer expired when
  // they resume.
  delete _page.data();
  QWidget* page = nullptr;
  if (_tabIndex == 0) {
    auto* video = new VideoPage(W8DevInfo::share(), W8DesktopVM::share().noVideo, W8DesktopVM::share(), this);
    connect(video, &VideoPage::fullScreenRequested, this, [this] { detach(fullScreen(), u"fullScreen"_s); });
    page = video;
  } else {
    page = new AboutPage(W8DevInfo::share(), this);
  }
  // 10 px, the 30 px top bar, 10 px, then the page centred in what is left.
  page->move((width() - page->width()) / 2, 50 + (height() - 50 - page->height()) / 2);
  // A child added to a window that is already visible stays hidden until it is shown explicitly.
  page->show();
  _page = page;
}

void UbwBadgeW8FloatWidget::selectTab(int index) {
  if (index == _tabIndex) {
    rebuild();  // keeps the checked state of the pill
    return;
  }
  _tabIndex = index;
  rebuild();
  if (index == 0) {
    services().track(u"W0.8悬浮球_画面"_s, QString());
  } else {
    detach(aboutTabChosen(), u"_buildAboutTabButton"_s);
  }
}

QCoro::Task<> UbwBadgeW8FloatWidget::aboutTabChosen() {
  std::weak_ptr<bool> alive = _alive;
  auto read = w8Instance().getW8DevInfo();
  const QStringList list = co_await std::move(read);
  VnLogger::debug(u"[ubw_badge_w8_float_view] [_buildAboutTabButton] getW8DevInfo------"_s + list.join(u',') );
  // A full list whose first two entries are empty is taken as a sign that the proxy is not
  // connected, so it is started again. The list is not read a second time here; later polling
  // brings the new values.
  if (list.size() >= 4 && list.at(0).isEmpty() && list.at(1).isEmpty()) {
    auto init = w8Instance().initKmProxy();
    co_await std::move(init);
  }
  if (alive.expired()) co_return;
  // The main window is told only if the list changed something.
  if (W8DevInfo::share().updateFromList(list)) {
    auto send = services().sendDeviceInfoToMain();
    co_await std::move(send);
  }
  if (alive.expired()) co_return;
  services().track(u"W0.8悬浮球_关于"_s, QString());
}

// Hides the window but does not destroy it, so handlers and polling carry on and it can be shown
// again. After the waits only local values and the shared services are used, hence no check of
// _alive.
QCoro::Task<> UbwBadgeW8FloatWidget::hideSelf() {
  const qint64 own = parseWindowId(services().ownWindowId());
  if (own < 1) co_return;
  auto hide = services().hideAtOnce(own);
  co_await std::move(hide);
  auto skip = services().setSkipTaskbar(own, true);
  co_await std::move(skip);
}

QCoro::Task<> UbwBadgeW8FloatWidget::initData() {
  VnLogger::info(u"[ubw_badge_w8_float_view] [initData] call W0.8 initData"_s);
  // Each initW8Device message brings the window back to the picture tab, whichever was open.
  _tabIndex = 0;
  rebuild();
  // The proxy goes before the camera, and the camera does not start until this step has ended.
  auto path = startKmProxy();
  co_await std::move(path);
  auto camera = openCamera();
  co_await std::move(camera);
}

QCoro::Task<> UbwBadgeW8FloatWidget::startKmProxy() {
  std::weak_ptr<bool> alive = _alive;
  auto init = w8Instance().initKmProxy();
  // A failure is only logged: the polling still starts below, and its ticks try the proxy again
  // when the device entries come back empty.
  if (!co_await std::move(init)) VnLogger::error(u"[ubw_badge_w8_float_view] [initData] W0.8 initKmProxy fail!"_s);
  if (alive.expired()) co_return;
  // The control view is requested once in the window's life, however often initW8Device arrives.
  // Passing this window to singleShot drops the request if the window is destroyed within the 500
  // ms.
  if (_firstInit) {
    _firstInit = false;
    QTimer::singleShot(kControlViewDelayMs, this, [this] { detach(requestControlView(), u"createControlView"_s); });
  }
  // Read right away, because the timer's first tick comes only after a full interval.
  detach(readDevInfoAtStart(), u"getW8DevInfo"_s);
  _devInfoTimer->start();
}

QCoro::Task<> UbwBadgeW8FloatWidget::requestControlView() {
  VnLogger::debug(u"[ubw_badge_w8_float_view] [initData] create W0.8 control view"_s);
  auto read = w8Instance().getW8DevInfo();
  const QStringList list = co_await std::move(read);
  // The first entry of the list serves as the title; an empty list gives an empty title and the
  // view is still requested.
  auto create = services().createControlView(list.isEmpty() ? QString() : list.first());
  co_await std::move(create);
}

QCoro::Task<> UbwBadgeW8FloatWidget::readDevInfoAtStart() {
  std::weak_ptr<bool> alive = _alive;
  auto read = w8Instance().getW8DevInfo();
  const QStringList list = co_await std::move(read);
  if (list.size() < 4 || alive.expired()) co_return;
  W8DevInfo::share().updateFromList(list);
  // Sent even if the list changed nothing, unlike in the polling tick, so the main window gets the
  // values at every start.
  auto send = services().sendDeviceInfoToMain();
  co_await std::move(send);
}

// Works through four steps: wait until the device is listed, open it at the stored quality, set
// that quality, then apply the colour mode. A failure in the first three sets noVideo through
// fail() and ends the run.
QCoro::Task<> UbwBadgeW8FloatWidget::openCamera() {
  std::weak_ptr<bool> alive = _alive;
  W8DesktopVM& vm = W8DesktopVM::share();
  // Changed without a signal: the page learns of it from the signals further down, once the
  // outcome is known.
  vm.noVideo = false;
  auto fail = [&vm, alive] {
    if (alive.expired()) return;
    vm.noVideo = true;
    Q_EMIT vm.changed();
  };
  bool listed = false;
  for (int attempt = 0; attempt < kDeviceListTries && !listed; ++attempt) {
    if (attempt > 0) {
      auto wait = pause(kRetryMs);
      co_await std::move(wait);
    }
    auto devices = w8Instance().getDeviceList();
    const QStringList names = co_await std::move(devices);
    listed = names.contains(kCaptureDevice);
  }
  if (!listed) {
    VnLogger::error(u"[ubw_badge_w8_float_view] [openCamera] W0.8 un contains Pexa W0.8!"_s);
    fail();
    co_return;
  }
  auto stored = vm.getW8VideoQualityType();
  const QString quality = qualityText(co_await std::move(stored));
  auto open = w8Instance().open(quality);
  if (!co_await std::move(open)) {
    VnLogger::error(u"[ubw_badge_w8_float_view] [openCamera] W0.8 openCamera fail!"_s);
    fail();
    co_return;
  }
  bool took = false;
  // The quality can be refused for a while after opening, so it is asked for up to 20 times, with
  // 19 x 300 = 5700 ms of waiting in all at the most.
  for (int attempt = 0; attempt < kQualityTries && !took; ++attempt) {
    if (attempt > 0) {
      auto wait = pause(kRetryMs);
      co_await std::move(wait);
    }
    auto set = w8Instance().setVideoQuality(quality);
    took = co_await std::move(set);
  }
  if (!took) {
    VnLogger::error(u"[ubw_badge_w8_float_view] [openCamera] W0.8 setVideoQuality fail, maybe camera is being used by other app!"_s);
    fail();
    co_return;
  }
  // A polling tick can have set noVideo during the waits above; now that the device has taken the
  // quality, that is taken back.
  if (vm.noVideo && !alive.expired()) {
    vm.noVideo = false;
    Q_EMIT vm.changed();
  }
  auto color = vm.getW8VideoColorType();
  // Any colour type other than best gets the normal colours.
  if (co_await std::move(color) == VideoColorType::best) {
    auto best = w8Instance().bestColor();
    co_await std::move(best);
  } else {
    auto normal = w8Instance().normalColor();
    co_await std::move(normal);
  }
  // Sent even though noVideo may look unchanged, since it was cleared silently at the start. This
  // is what lets the video page make its texture once the capture is open.
  if (!alive.expired()) Q_EMIT vm.changed();
}

QCoro::Task<> UbwBadgeW8FloatWidget::getW8DevInfoTick() {
  std::weak_ptr<bool> alive = _alive;
  auto read = w8Instance().getW8DevInfo();
  const QStringList list = co_await std::move(read);
  if (list.size() < 4 || alive.expired()) co_return;
  // Keeps two ticks in a row from both restarting the proxy. With empty entries throughout, an
  // armed tick restarts it and disarms, the next one passes on and arms again, and the third
  // restarts it once more.
  if (list.at(0).isEmpty() && list.at(1).isEmpty() && _kmProxyRetryArmed) {
    auto init = w8Instance().initKmProxy();
    co_await std::move(init);
    if (alive.expired()) co_return;
    _kmProxyRetryArmed = false;
    VnLogger::debug(u"[ubw_badge_w8_float_view] [getW8DevInfoTimer] W0.8 getW8DevInfo fail!, will call initKmProxy"_s);
    co_return;
  }
  _kmProxyRetryArmed = true;
  // The order of the list is fixed: entry 0 is used as the title, entry 2 as the HDMI status and
  // entry 4, if there is one, as the video state.
  const QString hdmi = list.at(2);
  auto lookUp = services().controlId();
  const QString controlId = co_await std::move(lookUp);
  if (alive.expired()) co_return;
  if (controlId != u"-1"_s) {
    auto tell = services().sendToSub(u"hdmiStatusChanged"_s, controlId, QCborMap{{u"hdmin_status"_s, hdmi}});
    co_await std::move(tell);
    if (alive.expired()) co_return;
    if (list.at(0) != _lastTitle) {
      // Runs apart from the tick, so a slow control view does not hold up the rest. The title is a
      // parameter so that it lives on in the coroutine's frame.
      detach([](QString title) -> QCoro::Task<> {
        auto send = services().sendTitleToControlView(title);
        co_await std::move(send);
      }(list.at(0)), u"sendVideoTitleChangedToControlView"_s);
      // Noted only when a control view was there to be told, so a title read before the view
      // exists is still sent once it appears.
      _lastTitle = list.at(0);
    }
  }
  auto number = services().controlWinId();
  const int controlWinId = co_await std::move(number);
  if (alive.expired()) co_return;
  if (names(controlWinId)) {
    auto ask = services().isVisible(controlWinId);
    const bool visible = co_await std::move(ask);
    // The LED is lit only with HDMI status "1" and a visible control window: status "1" with a
    // hidden window gives 0. Without a control window the LED is left as it is.
    detach(w8Instance().setLedStatus(hdmi == u"1"_s && visible ? 1 : 0), u"setLedStatus"_s);
  }
  if (alive.expired()) co_return;
  const bool changed = W8DevInfo::share().updateFromList(list);
  W8DesktopVM& vm = W8DesktopVM::share();
  // Entry 4 equal to "0" means no video, and the model changes only on a difference: "0" while
  // noVideo is false sets it to true and signals. A list of exactly four entries leaves it alone.
  if (list.size() > 4 && (list.at(4) == u"0"_s) != vm.noVideo) {
    vm.noVideo = list.at(4) == u"0"_s;
    Q_EMIT vm.changed();
  }
  if (changed) {
    auto send = services().sendDeviceInfoToMain();
    co_await std::move(send);
  }
}

// Asks the control view to go full screen, up to 20 times 200 ms apart, then hides the attach and
// circle windows and lights the LED. The later steps run even if no try got an answer.
QCoro::Task<> UbwBadgeW8FloatWidget::fullScreen() {
  for (int attempt = 0; attempt < kFullScreenTries; ++attempt) {
    if (attempt > 0) {
      auto wait = pause(kFullScreenRetryMs);
      co_await std::move(wait);
    }
    try {
      auto lookUp = services().controlId();
      const QString id = co_await std::move(lookUp);
      // The view may still be on its way, so a missing id uses up one try and the loop goes on
      // after the pause.
      if (id == u"0"_s || id == u"-1"_s || id.isEmpty()) continue;
      auto tell = services().sendToSub(u"w8MsgUpdateW8FullScreen"_s, id, QCborMap{{u"full_screen"_s, true}});
      const QCborValue answer = co_await std::move(tell);
      // Null, undefined and false count as "not yet" and lead to another try; any other answer,
      // such as true, ends the loop.
      if (!answer.isNull() && !answer.isUndefined() && !(answer.isBool() && !answer.toBool())) break;
    } catch (const std::exception& error) {
      // An error while sending counts as one failed try and does not end the attempt.
      VnLogger::debug(u"set controlView fullScreen failed: "_s + QString::fromUtf8(error.what()));
    }
  }
  auto attach = services().attachWinId();
  const int attachId = co_await std::move(attach);
  if (names(attachId)) {
    auto hide = services().hideAtOnce(attachId);
    co_await std::move(hide);
    auto skip = services().setSkipTaskbar(attachId, true);
    co_await std::move(skip);
  }
  auto circle = services().circleFloatWinId();
  const int circleId = co_await std::move(circle);
  if (names(circleId)) {
    auto hide = services().hideAtOnce(circleId);
    co_await std::move(hide);
  }
  // Lit at once, without waiting for the next polling tick, which works the LED out again from the
  // HDMI status and the window's visibility.
  auto led = w8Instance().setLedStatus(1);
  co_await std::move(led);
  services().track(u"W0.8悬浮球_画面_画面最大化"_s, QString());
}

void UbwBadgeW8FloatWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // The window itself is translucent, so this rounded rectangle is its whole background; without
  // it the desktop would show through between the controls.
  painter.setBrush(vn::kit::theme(this).bg4);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
