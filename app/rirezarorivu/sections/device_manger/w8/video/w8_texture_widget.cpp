/*
 * Makes the box's video texture, shows it, and sends this PC's pointer input back to the box.
 * W8TextureWidget::rebuild() reads the texture id from W8DesktopVM and shows a progress ring, an
 * empty label or the view for that id, while the coroutine in startCreation() obtains the id and
 * shows a text on failure. The big form is W8DesktopView, which swaps the picture for the
 * no-signal panel by the model's hdmiStatus and turns mouse events into 0..32767 positions handed
 * to fire(), which does not wait for the answer. Rebuilds and refreshes are driven by the model's
 * changed() signal.
 */
#include "w8_texture_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtGui/QInputDevice>
#include <QtGui/QMouseEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QWheelEvent>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QDateTime>

#include <cmath>
#include <exception>
#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "install_settings.h"
#include "text/kit_url_opener.h"
#include "l10n.h"
#include "texture_view.h"
#include "uikit_w8.h"
#include "vn_logger.h"
#include "w8_desktop_vm.h"
#include "w8_video_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A turning arc while the texture is made.
class ProgressRing final : public QWidget {
 public:
  explicit ProgressRing(QWidget* parent) : QWidget(parent) {
    setObjectName(u"w8TextureProgress"_s);
    setFixedSize(36, 36);
    _turn.setInterval(50);
    connect(&_turn, &QTimer::timeout, this, [this] {
      // Twelve ticks of 30 degrees make a turn, so one takes about 600 ms; the modulo keeps the
      // angle within 0..330.
      _angle = (_angle + 30) % 360;
      update();
    });
    _turn.start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x2b, 0x7c, 0xff), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // drawArc counts in sixteenths of a degree, counter-clockwise, so the negated start turns the
    // ring clockwise and the span of 270 leaves a quarter open. The inset of 4 keeps the thick pen
    // from being cut off at the widget's edge.
    painter.drawArc(rect().adjusted(4, 4, -4, -4), -_angle * 16, 270 * 16);
  }

 private:
  QTimer _turn;
  int _angle = 0;
};

QLabel* centredText(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setStyleSheet(u"color: white; background: transparent;"_s);
  return label;
}

// On black, centred: the picture with its caption, and the box of possible reasons with the link
// to the help page.
QWidget* buildNoSignalPanel(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(parent);
  auto* panel = new QWidget(parent);
  panel->setObjectName(u"w8NoSignalPanel"_s);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, Qt::black);
  panel->setPalette(palette);
  auto* column = new QVBoxLayout(panel);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(0);
  auto* picture = new QLabel(panel);
  picture->setObjectName(u"w8NoSignalPicture"_s);
  picture->setFixedSize(246, 246);
  const QPixmap background(vn::platform::assetPath(u"assets/images/no_vga_bg.png"_s));
  if (!background.isNull()) {
    // The app's no-signal picture is 3:2: shown whole in the square, where cropping would cut
    // the screen it draws.
    picture->setAlignment(Qt::AlignCenter);
    // A 3:2 picture comes out at 246 × 164. If the file cannot be loaded the label stays blank,
    // but the caption still shows because it is a child of the label.
    picture->setPixmap(background.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  auto* caption = new QLabel(texts.w8NoVideoSignal(), picture);
  caption->setObjectName(u"w8NoVideoSignal"_s);
  caption->setAlignment(Qt::AlignCenter);
  caption->setStyleSheet(u"color: #d9d9d9; background: transparent; font-size: 14px;"_s);
  // Placed by hand over the picture, outside the layout: the top is at 201, and 25 pixels stay
  // free below the 20 of the text.
  caption->setGeometry(0, 246 - 25 - 20, 246, 20);
  column->addWidget(picture, 0, Qt::AlignHCenter);
  column->addSpacing(26);
  auto* reasons = new QWidget(panel);
  reasons->setObjectName(u"w8NoSignalReasons"_s);
  // The border is tied to the object name, so the widgets inside the box do not get one of their
  // own.
  reasons->setStyleSheet(u"#w8NoSignalReasons { border: 1px solid rgba(255, 255, 255, 60); }"
                         u"QLabel { color: #e5e5e5; font-size: 14px; background: transparent; }"_s);
  reasons->setAttribute(Qt::WA_StyledBackground);
  reasons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* lines = new QVBoxLayout(reasons);
  lines->setContentsMargins(40, 40, 40, 40);
  lines->setSpacing(8);
  auto* content = new QWidget(reasons);
  content->setFixedWidth(340);
  content->setMinimumHeight(170);
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->addWidget(new QLabel(texts.kvmNoVgaReason(), content));
  auto* why = new QLabel(content);
  why->setObjectName(u"w8PossibleReasonDes"_s);
  // The line height needs rich text. The translation is escaped before its CRLF breaks become br
  // tags; in the other order those tags would be escaped too and show up as text.
  why->setTextFormat(Qt::RichText);
  // Line height 1.8 between the three reasons.
  why->setText(u"<div style=\"line-height: 180%;\">"_s +
               texts.w8PossibleReasonDes().toHtmlEscaped().replace(u"\r\n"_s, u"<br>"_s) + u"</div>"_s);
  rows->addWidget(why);
  // The method and its link on one centred line, wrapped when the language needs more room.
  auto* method = new QLabel(content);
  method->setObjectName(u"w8PossibleMethod"_s);
  method->setTextFormat(Qt::RichText);
  method->setWordWrap(true);
  method->setAlignment(Qt::AlignCenter);
  method->setText(texts.w8PossibleMethod().toHtmlEscaped() +
                  u" <a href=\"help\" style=\"color: #2b7cff; text-decoration: none;\">"_s +
                  texts.w8KnowMore().toHtmlEscaped() + u"</a>"_s);
  method->setAccessibleName(texts.w8KnowMore());
  // The link's "help" target is just a marker: the handler ignores it and takes the address from
  // the installation setting. QLabel emits linkActivated because opening external links is off by
  // default.
  QObject::connect(method, &QLabel::linkActivated, method, [](const QString&) { W8DesktopView::openNoSignalHelp(); });
  rows->addWidget(method);
  rows->addStretch(1);
  lines->addWidget(content);
  column->addWidget(reasons, 0, Qt::AlignHCenter);
  // Starts hidden; W8DesktopView::refresh() decides when it appears.
  panel->hide();
  return panel;
}

}  // namespace

// ---- CameraTextureWidget ----

CameraTextureWidget::CameraTextureWidget(qint64 textureId, QWidget* parent) : QWidget(parent), _textureId(textureId) {
  setObjectName(u"w8CameraTexture"_s);
  // Fixed before the texture takes rect(), so the texture gets the full 320 × 180. No resize
  // handler adjusts it later, and W8TextureWidget::showView() centres this widget instead of
  // stretching it.
  setFixedSize(320, 180);
  _texture = new TextureView(textureId, this);
  _texture->setGeometry(rect());
}

// ---- W8DesktopView ----

W8DesktopView::W8DesktopView(qint64 textureId, QWidget* parent) : QWidget(parent), _textureId(textureId) {
  setObjectName(u"w8DesktopView"_s);
  _texture = new TextureView(textureId, this);
  _texture->setObjectName(u"w8DesktopSurface"_s);
  _texture->setGeometry(rect());
  desktopkey() = _texture;
  // Every pointer event over the picture is the view's.
  _texture->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Without tracking, Qt reports moves only while a button is held, and the remote pointer would
  // not follow a plain hover.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // A pan right at the start is dropped, as one within the gap of the last.
  _lastPanMs = clock()();
  // Created after the texture, so it lies above it. Both must exist before refresh() and
  // resizeEvent(), which use them without a null check.
  _panel = buildNoSignalPanel(this);
  connect(&W8DesktopVM::share(), &W8DesktopVM::changed, this, &W8DesktopView::refresh);
  refresh();
  // Focus is asked for on the next pass of the event loop, once construction is over. With this
  // view as the timer's context, the call is dropped if the view is gone by then.
  QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
  // The float window tells the video window the box's signal with every device-information tick,
  // and the box manager asks for the local cursor when it hides the window; a later view of the
  // window takes both over.
  W8VideoServices& services = W8VideoServices::instance();
  services.removeHandler(u"hdmiStatusChanged"_s);
  services.removeHandler(u"forceShowLocalMouse"_s);
  std::weak_ptr<bool> alive = _alive;
  // The handler may be called after the view is gone, so it holds a weak pointer and touches
  // nothing of the view itself.
  services.addHandler(u"hdmiStatusChanged"_s, [alive](QCborMap arguments) -> QCoro::Task<QCborValue> {
    if (!alive.expired()) {
      // The status is accepted as text or as a number, and both are compared as text: "1" and 1
      // mean a signal. A missing key reads as 0, so it counts as no signal.
      const QCborValue value = arguments.value(u"hdmin_status"_s);
      const QString text = value.isString() ? value.toString() : QString::number(value.toInteger());
      W8DesktopVM& vm = W8DesktopVM::share();
      vm.hdmiStatus = text == u"1"_s;
      // hdmiStatus is a plain field, so the signal is emitted by hand; it leads to refresh() here
      // and to rebuild() in W8TextureWidget.
      Q_EMIT vm.changed();
    }
    co_return QCborValue(true);
  });
  services.addHandler(u"forceShowLocalMouse"_s, [alive](QCborMap) -> QCoro::Task<QCborValue> {
    if (!alive.expired()) W8DesktopVM::share().showLocalMouse = true;
    co_return QCborValue(QCborValue::Null);
  });
}

W8DesktopView::~W8DesktopView() {
  *_alive = false;
  W8VideoServices::instance().removeHandler(u"hdmiStatusChanged"_s);
  W8VideoServices::instance().removeHandler(u"forceShowLocalMouse"_s);
}

void W8DesktopView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _texture->setGeometry(rect());
  _panel->setGeometry(rect());
}

// Asks whether the panel would be visible if this view were, so the answer also holds while the
// window is not on screen.
bool W8DesktopView::showsNoSignal() const { return _panel->isVisibleTo(this); }

void W8DesktopView::refresh() {
  const W8DesktopVM& vm = W8DesktopVM::share();
  _texture->setVisible(vm.hdmiStatus);
  _panel->setVisible(!vm.hdmiStatus);
  _panel->setGeometry(rect());
  // Without a signal there is nothing to point at: this PC's cursor stays.
  setCursor(vm.showLocalMouse || !vm.hdmiStatus ? Qt::ArrowCursor : Qt::BlankCursor);
}

// Opens nothing and returns false when the setting is empty or fails strict URL parsing; otherwise
// the result is that of the browser call.
bool W8DesktopView::openNoSignalHelp() {
  const QString address = vn::platform::installSetting(u"w8"_s, u"no_signal_help_url"_s);
  const QUrl url(address, QUrl::StrictMode);
  if (address.isEmpty() || !url.isValid()) return false;
  return vn::kit::openInBrowser(address);
}

// Each axis is cut to whole pixels, held within 0..extent and scaled with rounding. For a width of
// 1920, x = 960 gives 16383.5 + 0.5, so 16384; x = 1920 or beyond gives 32767, and a negative x
// gives 0.
QPoint W8DesktopView::calculateRemotePoint(QPointF localPosition, QSizeF size) {
  auto axis = [](double position, double extent) {
    const int s = int(extent);
    // Keeps the division below from dividing by zero.
    if (s == 0) return 0;
    const int p = std::clamp(int(position), 0, s);
    return int(double(p) * 32767 / s + 0.5);
  };
  return {axis(localPosition.x(), size.width()), axis(localPosition.y(), size.height())};
}

// A hidden texture may not have a useful size, so the model's size, as computed by
// refreshSurfaceViewSize(), stands in for it.
QSizeF W8DesktopView::referenceSize() const {
  if (_texture->isVisible()) return QSizeF(_texture->size());
  return W8DesktopVM::share().surfaceViewSize();
}

namespace {

// The box's names of a press's buttons (a primary, secondary or middle press alone).
QString buttonName(int buttons, bool down) {
  switch (buttons) {
    case 1: return down ? u"lbdown"_s : u"lbup"_s;
    case 2: return down ? u"rbdown"_s : u"rbup"_s;
    case 4: return down ? u"mbdown"_s : u"mbup"_s;
    // Combinations such as 3 (left and right together) and other buttons (8) have no name; the
    // callers send nothing for an empty one.
    default: return {};
  }
}

int buttonsValue(Qt::MouseButtons buttons) {
  int value = 0;
  if (buttons & Qt::LeftButton) value |= 1;
  if (buttons & Qt::RightButton) value |= 2;
  if (buttons & Qt::MiddleButton) value |= 4;
  if (buttons & ~(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) value |= 8;
  return value;
}

// Runs a request nobody waits for and logs its exception, so a failed send does not reach the
// event handler. The task is passed as a parameter because parameters live in the coroutine's
// frame, while the lambda itself is gone after the first suspension.
void fire(QCoro::Task<> task) {
  [](QCoro::Task<> run) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::debug(u"[w8_draw_video_widget] input not sent: "_s + QString::fromUtf8(error.what()));
    }
  }(std::move(task));
}

}  // namespace

void W8DesktopView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // One press per pointer until all its buttons are up: a second button joins the first.
  if (_downmaps.contains(0)) return;
  const int buttons = buttonsValue(event->buttons());
  // Kept under the single pointer key 0, since the release needs it: by then Qt no longer lists
  // the released button.
  _downmaps.insert(0, buttons);
  const QPointF global = event->globalPosition();
  VnLogger::debug(u"[w8_draw_video_widget] [_onMouseDown] Mouse Down: ("_s + QString::number(global.x()) + u", "_s +
                  QString::number(global.y()) + u")"_s);
  setFocus(Qt::MouseFocusReason);
  const QPoint remote = calculateRemotePoint(event->position(), referenceSize());
  const QString name = buttonName(buttons, true);
  if (!name.isEmpty()) fire(w8Instance().mouseEventButtons(name, remote.x(), remote.y()));
}

void W8DesktopView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // While another button is still held, the press goes on; the up message waits for the last
  // release.
  if (event->buttons() != Qt::NoButton) return;
  const auto press = _downmaps.find(0);
  if (press == _downmaps.end()) return;
  const int buttons = press.value();
  _downmaps.erase(press);
  const QPointF global = event->globalPosition();
  VnLogger::debug(u"[w8_draw_video_widget] [_onMouseDown] Mouse Up: ("_s + QString::number(global.x()) + u", "_s +
                  QString::number(global.y()) + u")"_s);
  const QPoint remote = calculateRemotePoint(event->position(), referenceSize());
  // Named after the buttons of the press, not after the one let go last, so the box gets the up
  // that matches its down.
  const QString name = buttonName(buttons, false);
  if (!name.isEmpty()) fire(w8Instance().mouseEventButtons(name, remote.x(), remote.y()));
}

// Sent with or without a button held; the box is told about buttons separately, by the press and
// release handlers.
void W8DesktopView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const QPoint remote = calculateRemotePoint(event->position(), referenceSize());
  fire(w8Instance().mouseMove(remote.x(), remote.y()));
}

W8DesktopView::Clock& W8DesktopView::clock() {
  static Clock current = &QDateTime::currentMSecsSinceEpoch;
  return current;
}

void W8DesktopView::wheelEvent(QWheelEvent* event) {
  event->accept();
  const QPoint remote = calculateRemotePoint(event->position(), referenceSize());
  const bool trackpad = event->device() != nullptr && event->device()->type() == QInputDevice::DeviceType::TouchPad;
  if (trackpad) {
    // The two-finger pan: at most one every 100 ms, scaled, never 0, not turned round.
    const qint64 now = clock()();
    // Events inside the gap are dropped, not added up, so their distance does not show in the next
    // one sent.
    if (now - _lastPanMs < kTrackpadGapMs) return;
    _lastPanMs = now;
    // Pixel deltas are preferred. Without them the angle, in eighths of a degree, is turned into
    // degrees: 120 becomes 15, which scales to 4.5 and is sent as 4.
    const double pan = event->pixelDelta().isNull() ? event->angleDelta().y() / 8.0 : event->pixelDelta().y();
    int delta = int(pan * kTrackpadScale);
    // A slow pan would be cut to nothing: 2 × 0.3 = 0.6 truncates to 0 and is sent as 1, and -2 as
    // -1.
    if (delta == 0) delta = pan > 0 ? 1 : -1;
    fire(w8Instance().mouseWheel(remote.x(), remote.y(), delta));
    return;
  }
  // A wheel notch is 120 here and a scroll of 100 on the box's side; scrolling down is negative.
  const double scroll = -event->angleDelta().y() * 100.0 / 120.0;
  if (scroll == 0) return;
  // One notch up is 120, so scroll is -100 and 100 is sent; one notch down sends -100.
  fire(w8Instance().mouseWheel(remote.x(), remote.y(), -int(scroll)));
}

// ---- W8TextureWidget ----

W8TextureWidget::W8TextureWidget(bool isBigVideo, W8DesktopVM& desktopVM, QWidget* parent)
    : QWidget(parent), _isBigVideo(isBigVideo), _desktopVM(desktopVM) {
  setObjectName(isBigVideo ? u"w8TextureBig"_s : u"w8TextureSmall"_s);
  connect(&_desktopVM, &W8DesktopVM::changed, this, &W8TextureWidget::rebuild);
  // Called directly once, as the model may already hold a texture id and emit no signal; with no
  // id yet, this starts the creation.
  rebuild();
}

W8TextureWidget::~W8TextureWidget() { *_alive = false; }

QString W8TextureWidget::failureText() const { return _failure != nullptr ? _failure->text() : QString(); }

void W8TextureWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Lays the current view out again for the new size; with nothing shown yet, _shown is null and
  // showView() stops early.
  showView(_shown);
}

// Hides the other children, then places the given one. The ring and the small view keep their own
// size and are centred, so the 36-pixel ring in a width of 320 starts at 142; the others fill the
// widget. Null leaves nothing shown.
void W8TextureWidget::showView(QWidget* view) {
  for (QWidget* child : {static_cast<QWidget*>(_cachedView.data()), _progress, static_cast<QWidget*>(_failure),
                         static_cast<QWidget*>(_empty)}) {
    if (child != nullptr && child != view) child->hide();
  }
  _shown = view;
  if (view == nullptr) return;
  if (view == _progress) {
    view->move((width() - view->width()) / 2, (height() - view->height()) / 2);
  } else if (view == _cachedView && !_isBigVideo) {
    view->move((width() - view->width()) / 2, (height() - view->height()) / 2);
  } else {
    view->setGeometry(rect());
  }
  view->show();
}

// An id of -1 means no texture yet and 0 gives the empty label; other ids get a view.
void W8TextureWidget::rebuild() {
  const qint64 id = _desktopVM.widgetTextureId();
  if (id == -1) {
    // The flag is never reset, so this widget tries once. After a failure, later rebuilds with -1
    // leave the failure text in place.
    if (!_creationStarted) startCreation();
    // Read after startCreation(), because the coroutine runs at once and may already have
    // finished; the ring must not cover its result.
    if (_creating) {
      if (_progress == nullptr) _progress = new ProgressRing(this);
      showView(_progress);
    }
    return;
  }
  if (id == 0) {
    if (_empty == nullptr) _empty = centredText(this, u"w8TextureEmpty"_s);
    showView(_empty);
    return;
  }
  showView(viewFor(id));
}

QWidget* W8TextureWidget::viewFor(qint64 textureId) {
  // A rebuild for the same texture keeps the view, and with it the frames already painted.
  if (_cachedView && _cachedId == textureId) return _cachedView;
  // The old view goes before the new one is built: a W8DesktopView removes its message handlers by
  // name when destroyed, and would otherwise take away those of its successor.
  delete _cachedView.data();
  QWidget* view = _isBigVideo ? static_cast<QWidget*>(new W8DesktopView(textureId, this))
                              : static_cast<QWidget*>(new CameraTextureWidget(textureId, this));
  _cachedView = view;
  _cachedId = textureId;
  return view;
}

void W8TextureWidget::startCreation() {
  _creationStarted = true;
  _creating = true;
  std::weak_ptr<bool> alive = _alive;
  // The widget, the weak pointer and the form are parameters, not captures, so they stay in the
  // coroutine's frame across its suspensions. The raw pointer may be used after an await only once
  // alive has been checked.
  [](W8TextureWidget* self, std::weak_ptr<bool> alive, bool isBigVideo) -> QCoro::Task<> {
    qint64 id = -1;
    try {
      auto create = w8Instance().createTexture();
      const int64_t created = co_await std::move(create);
      // A negative id counts as a failure. If the widget died during the wait, nothing is stored
      // or bound.
      if (created >= 0 && !alive.expired()) {
        id = created;
        self->_desktopVM.setWidgetTextureId(int(id));
        auto bind = w8Instance().bindTexture(id);
        co_await std::move(bind);
        VnLogger::info(u"[w8_texture_widget] [createTexture] textureId: "_s + QString::number(id) +
                       u", isBigVideo: "_s + (isBigVideo ? u"true"_s : u"false"_s));
      }
    } catch (const std::exception& error) {
      VnLogger::error(u"[w8_texture_widget] [createTexture] Error creating/binding texture: "_s +
                      QString::fromUtf8(error.what()));
      id = -1;
    }
    // Checked again because the widget may have been destroyed during binding or before an
    // exception arrived.
    if (alive.expired()) co_return;
    self->_creating = false;
    if (id != -1) {
      self->_desktopVM.setWidgetTextureId(int(id));
      // Called directly, so the ring gives way to the view without relying on the model's signal.
      self->rebuild();
      co_return;
    }
    if (self->_failure == nullptr) self->_failure = centredText(self, u"w8TextureFailed"_s);
    self->_failure->setText(getLocalizations(self).w8TextureFailed());
    self->showView(self->_failure);
  }(this, std::move(alive), _isBigVideo);
}
