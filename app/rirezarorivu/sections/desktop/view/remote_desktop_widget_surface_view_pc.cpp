/*
 * Shows the remote picture in a scrollable view and turns local mouse, wheel, gamepad and pen
 * input into calls on the view model. The constructor stacks the picture and its input area in a
 * holder inside a scroll area, then starts the helpers and connects the input. Changes of the view
 * model and of the widget's size both lead to one sizing method, which resizes holder and input
 * area together. Input handlers first ask one shared check whether control is allowed, and send
 * positions along with the input area's size. In split-screen mode a drag is handed to a polling
 * helper, which sends the moves and the release itself.
 */
#include "remote_desktop_widget_surface_view_pc.h"

#include <QtGui/QCursor>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cmath>

#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "controller/rd_split_screen_drag_helper.h"
#include "controller/rd_split_screen_mouse_capture.h"
#include "gamepad_data_builder.h"
#include "gamepad_input_source.h"
#include "tablet_plugin_platform.h"
#include "vn_logger.h"
#include "subview/custom_scroll_bar.h"
#include "subview/r_desktop_surface_widget.h"
#include "subview/rd_pan_zoom_widget.h"
#include "remote_desktop_vm.h"
#include "vn_host.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// How often the pointer is checked after it left the view, so leaving the window can be noticed up
// to a second late.
constexpr qint64 kDragOutCheckMs = 1000;

// Works on a copy, so the theme's own colour keeps its alpha; alpha runs from 0 to 1.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(alpha));
  return color;
}

}  // namespace

RemoteDesktopWidgetSurfaceViewPc::RemoteDesktopWidgetSurfaceViewPc(std::shared_ptr<RemoteDesktopVM> viewModel,
                                                                   QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)) {
  setObjectName(u"RemoteDesktopWidgetSurfaceViewPc"_s);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);

  _content = new QScrollArea(this);
  _content->setObjectName(u"surfaceContent"_s);
  _content->setFrameShape(QFrame::NoFrame);
  // The built-in bars are hidden but still hold the range and value of the scrolling; the custom
  // bars below are built on them.
  _content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _content->setAlignment(Qt::AlignCenter);
  // The holder keeps the fixed size set by onSurfaceSizeMaybeChanged(); a resizable content widget
  // would be stretched to the viewport instead. A picture smaller than the view is centred by the
  // alignment above.
  _content->setWidgetResizable(false);
  _content->viewport()->setAutoFillBackground(false);
  _content->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
  _holder = new QWidget;
  _holder->setObjectName(u"surfaceBox"_s);
  _surface = new RDesktopSurfaceWidget(_viewModel);
  _inputArea = new RdPanZoomWidget(_surface, _holder);
  _inputArea->listener().throttleHover = _viewModel->isKvm();
  // The holder was made without a parent; the scroll area takes ownership of it here.
  _content->setWidget(_holder);
  grid->addWidget(_content, 0, 0);

  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  const CustomScrollBar::Colors barColors{colors.fill4, withAlpha(colors.fill4, 0.7), QColor(0, 0, 0, 77),
                                          QColor(0, 0, 0, 26)};
  _verticalBar = new CustomScrollBar(_content->verticalScrollBar(), Qt::Vertical, barColors, this);
  _verticalBar->setObjectName(u"verticalScrollBar"_s);
  _horizontalBar = new CustomScrollBar(_content->horizontalScrollBar(), Qt::Horizontal, barColors, this);
  _horizontalBar->setObjectName(u"horizontalScrollBar"_s);
  auto* horizontalRow = new QWidget(this);
  auto* rowLayout = new QHBoxLayout(horizontalRow);
  // The vertical bar stands in the corner on the right.
  rowLayout->setContentsMargins(0, 0, 10, 0);
  // Adding the bar to the layout makes the row its parent, which is why
  // onSurfaceSizeMaybeChanged() hides the bar through parentWidget(), margin included.
  rowLayout->addWidget(_horizontalBar);
  horizontalRow->setObjectName(u"horizontalScrollRow"_s);
  grid->addWidget(_verticalBar, 0, 1);
  grid->addWidget(horizontalRow, 1, 0, 1, 2);

  // Moving a bar moves the content; in fit mode any offset goes back to 0.
  for (QScrollBar* bar : {_content->horizontalScrollBar(), _content->verticalScrollBar()}) {
    connect(bar, &QScrollBar::valueChanged, this, [this] { setViewPortByScroll(); });
  }
  // The signal does not tell what changed, so the handler compares sizes and returns early when
  // the picture kept its size.
  connect(_viewModel.get(), &RemoteDesktopVM::changed, this, [this] { onSurfaceSizeMaybeChanged(); });
  initInputHelpers();
  wireInput();
  // The first sizing must not wait for a signal, and it needs the bars, holder and input area made
  // above.
  onSurfaceSizeMaybeChanged();
}

RemoteDesktopWidgetSurfaceViewPc::~RemoteDesktopWidgetSurfaceViewPc() {
  // Stops the polling first, then gives back what initInputHelpers() took: the helper, the gamepad
  // source and the pen stream.
  timerStop();
  _splitScreenDragHelper->dispose();
  GamepadInputSource::instance().release();
  _penStream.reset();
  // The coroutine captures nothing, so it may finish after this widget is gone. Errors are caught
  // inside because nobody awaits the task.
  []() -> QCoro::Task<> {
    try {
      co_await TabletPlugin::stopListening();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[RemoteDesktopWidgetSurfaceViewPc] [dispose] stopListening "_s + QString::fromUtf8(error.what()));
    }
  }();
}

// Either the window itself is a split-screen one or the session has the split switched on. It is
// asked anew at each press because the setting can change while the view lives.
bool RemoteDesktopWidgetSurfaceViewPc::isSplitMode() const {
  return _viewModel->isSplitScreenWindow || _viewModel->propertyData.splitScreenEnable;
}

void RemoteDesktopWidgetSurfaceViewPc::initInputHelpers() {
  RdSplitScreenDragHelper::Session session;
  session.isSplitMode = [this] { return isSplitMode(); };
  // While a drag runs, the helper sends its moves and the release through these two callbacks, and
  // they repeat the control check because control may be withdrawn in the middle of a drag.
  session.sendMouseMove = [this](int buttons, QPointF position, QSizeF size) {
    if (allowsControl()) _viewModel->sendMouseMove(buttons, position, size);
  };
  session.sendMouseUp = [this](QPointF position, QSizeF size) {
    if (allowsControl()) _viewModel->sendMouseUp(position, size, 1);
  };
  _splitScreenDragHelper = new RdSplitScreenDragHelper(std::move(session), RdSplitScreenMouseCapture::create(), this);
  _splitScreenDragHelper->contextGetter = [this] { return devicePixelRatioF(); };
  _splitScreenDragHelper->renderBoxGetter = [this]() -> QWidget* { return _inputArea; };
  const std::shared_ptr<VNHost> host = _viewModel->host();
  // Without a host the helper starts with an empty code.
  _splitScreenDragHelper->init(host ? host->originFastcode() : QString(), _viewModel->channelId);
  // The helper is the context object, so Qt drops this connection when the helper is destroyed.
  connect(_viewModel.get(), &RemoteDesktopVM::changed, _splitScreenDragHelper,
          [helper = _splitScreenDragHelper] { helper->onViewModelChanged(); });

  GamepadInputSource& gamepads = GamepadInputSource::instance();
  // Paired with release() in the destructor; an extra or missing call would unbalance the shared
  // source.
  gamepads.acquire();
  connect(&gamepads, &GamepadInputSource::gamepadEvent, this, [this](const GamepadEvent& event) { onGamepadEvent(event); });

  // The pen stream; a bad record or a stream error is dropped and the next sample goes on.
  []() -> QCoro::Task<> {
    try {
      co_await TabletPlugin::startListening();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[RemoteDesktopWidgetSurfaceViewPc] [initState] startListening "_s + QString::fromUtf8(error.what()));
    }
  }();
  _penStream = TabletPlugin::penEvents();
  connect(_penStream.get(), &TabletPenStream::penEvent, this, [this](const DigiPenData& pen) { onPenEvent(pen); });
}

void RemoteDesktopWidgetSurfaceViewPc::onGamepadEvent(const GamepadEvent& event) {
  // Just the pad mapped to this session is forwarded. Its id is text while the mapped index is a
  // number, hence the conversion.
  if (!allowsControl() || event.padId != QString::number(_viewModel->gamepadMappedIndex)) return;
  // The builder is made at the pad's first event and kept, so an event that changes one control is
  // sent as a snapshot built on the earlier ones.
  std::unique_ptr<GamepadDataBuilder>& builder = _gamepadBuilders[event.padId];
  if (!builder) builder = std::make_unique<GamepadDataBuilder>();
  builder->applyEvent(event);
  _viewModel->sendGamepadEvent(builder->snapshot(), event.padId.toInt());
}

void RemoteDesktopWidgetSurfaceViewPc::onPenEvent(DigiPenData pen) {
  if (!_viewModel->enableTabletMap || !allowsControl()) return;
  // A ratio that is zero, negative or not a number would spoil the division, so 1 is used instead.
  double ratio = devicePixelRatioF();
  if (!(ratio > 0)) ratio = 1.0;
  // The bridge reports the window's client area in physical pixels.
  const QPointF inWindow(pen.x / ratio, pen.y / ratio);
  // mapFrom() gives the window's origin as seen from the input area. With a ratio of 1.5 and the
  // input area 40 to the right of the window's edge, a pen at 300 becomes 200 in the window and
  // -40 + 200 = 160 in the input area.
  const QPointF local = QPointF(_inputArea->mapFrom(window(), QPoint(0, 0))) + inWindow;
  pen.x = int(local.x());
  pen.y = int(local.y());
  _viewModel->sendTabletEvent(pen, box());
}

// The gate for outgoing input. It is evaluated per event, since control can be switched during the
// session, and it tests isDisposed because the shared pointer keeps the view model alive after its
// disposal.
bool RemoteDesktopWidgetSurfaceViewPc::allowsControl() const {
  return _viewModel->pluginType == PluginType::desktop && _viewModel->enableControl && !_viewModel->isDisposed;
}

// The logical size that belongs to positions in the input area; both must come from the same
// widget for the point to be scaled correctly.
QSizeF RemoteDesktopWidgetSurfaceViewPc::box() const { return QSizeF(_inputArea->size()); }

void RemoteDesktopWidgetSurfaceViewPc::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  onSurfaceSizeMaybeChanged();
}

void RemoteDesktopWidgetSurfaceViewPc::onSurfaceSizeMaybeChanged() {
  RemoteDesktopVM& vm = *_viewModel;
  // Set before the size comparison, because the overflow flag can change while the size stays the
  // same.
  const bool bars = vm.surfaceOverflow;
  _verticalBar->setVisible(bars);
  _horizontalBar->parentWidget()->setVisible(bars);
  QSizeF size = vm.surfaceViewSize;
  // Before the view model has sized the picture it fills the view.
  if (!(size.width() > 0 && size.height() > 0)) size = QSizeF(_content->viewport()->size());
  if (size == _shownSize) return;
  // Stored before the steps below, so a nested call with the same size ends at the comparison
  // above.
  _shownSize = size;
  resetScrollController();
  // Rounded down to whole pixels: 1280.7 by 720.4 becomes 1280 by 720, so the box never exceeds
  // the size asked for.
  const QSize whole(int(std::floor(size.width())), int(std::floor(size.height())));
  _holder->setFixedSize(whole);
  _inputArea->setGeometry(QRect(QPoint(0, 0), whole));
  // The point under the middle of what shows moved with the picture's size.
  vm.setMousePSIfNeed();
}

void RemoteDesktopWidgetSurfaceViewPc::setViewPortByScroll() {
  // In fit mode this may set a bar back to 0, which emits valueChanged and enters this method
  // again; the nested run finds the bar at 0, so the recursion ends.
  resetScrollController();
  QCoro::Task<> updating = _viewModel->updateNativeViewSize();
  // The remote mouse moves relative to the point under the middle of what shows.
  _viewModel->setMousePSIfNeed();
}

void RemoteDesktopWidgetSurfaceViewPc::resetScrollController() {
  // In the other modes the offset is the user's scroll position and must survive.
  if (_viewModel->propertyData.currentFitMode != DesktopResolutionType::auto_) return;
  for (QScrollBar* bar : {_content->horizontalScrollBar(), _content->verticalScrollBar()}) {
    if (bar->value() > 0) bar->setValue(0);
  }
}

void RemoteDesktopWidgetSurfaceViewPc::wireInput() {
  RdPanZoomListener& listener = _inputArea->listener();
  listener.onPointerDown = [this](const RdPointerEvent& event) {
    if (!allowsControl()) return;
    // The press is sent before any drag starts, so the remote sees the button down ahead of the
    // moves that the helper sends.
    _viewModel->sendMouseDown(event.position, box(), event.buttons);
    if (RdSplitScreenDragHelper::startsDrag(isSplitMode(), event.buttons)) {
      // The drag may end over another split-screen window: the polling carries it from here.
      _splitScreenDragHelper->isDragging = true;
      // Guards the polling against an input area destroyed during the drag: the getter then
      // returns null instead of a dangling pointer.
      QPointer<RdPanZoomWidget> pressBox(_inputArea);
      _splitScreenDragHelper->renderBoxGetter = [pressBox]() -> QWidget* { return pressBox.data(); };
      QCoro::Task<> starting = _splitScreenDragHelper->onPointerDown();
    } else if (!isSplitMode()) {
      _splitScreenDragHelper->hasPointerDown = true;
    }
    // Read by onDragOutTick(), which acts only after a press in this view.
    _hasPointerDown = true;
  };
  listener.onPointerUp = [this](const RdPointerEvent& event) {
    // During a split-screen drag the helper sends the release; sending it here too would release
    // twice. Moves are held back below for the same reason.
    if (!allowsControl() || _splitScreenDragHelper->isDragging) return;
    _viewModel->sendMouseUp(event.position, box(), event.buttons);
  };
  listener.onPointerMove = [this](const RdPointerEvent& event) {
    if (!allowsControl() || _splitScreenDragHelper->isDragging) return;
    _viewModel->sendMouseMove(event.buttons, event.position, box());
  };
  listener.onPointerHover = [this](const RdPointerEvent& event) {
    if (!allowsControl()) return;
    _viewModel->sendMouseHover(event.position, box());
  };
  listener.onPointerSignal = [this](const RdPointerEvent& event) { onPointerSignal(event); };
  listener.onPointerPanZoomUpdate = [this](const RdPointerEvent& event) { onPointerPanZoomUpdate(event); };
  // Entering and leaving frame the clipboard exchange and the drag-out polling: the timer is
  // stopped while the pointer is inside and started when it leaves.
  _inputArea->onEnter = [this] {
    if (!allowsControl()) return;
    _viewModel->tryDrawClipobard();
    timerStop();
  };
  _inputArea->onExit = [this] {
    if (!allowsControl()) return;
    _viewModel->trySetClipboard();
    timerStart();
  };
}

void RemoteDesktopWidgetSurfaceViewPc::onPointerSignal(const RdPointerEvent& event) {
  if (!allowsControl()) return;
  bool horizontal = false;
  double value = 0;
  // A horizontal delta wins when both axes carry one, since one call sends a single axis.
  if (event.delta.x() != 0) {
    horizontal = true;
    value = event.delta.x() * 1.2;
  } else {
    value = event.delta.y() * 1.2;
  }
  // HarmonyOS hosts get a fixed step with the opposite sign. A delta of 10 gives 12 and is sent as
  // -12 to other hosts, but here it becomes -80 and is sent as 80.
  if (_viewModel->isHarmonyOS()) value = value >= 0 ? -80 : 80;
  _viewModel->sendMouseWheel(-value, event.position, box(), horizontal);
}

void RemoteDesktopWidgetSurfaceViewPc::onPointerPanZoomUpdate(const RdPointerEvent& event) {
  if (!allowsControl()) return;
  const double horizontal = -event.delta.x();
  const double vertical = event.delta.y();
  // One wheel call goes out per update, along the stronger axis; on a tie the vertical one is
  // used. A delta of (-8, 3) is sent as 8 horizontally.
  if (std::abs(horizontal) > std::abs(vertical)) {
    _viewModel->sendMouseWheel(horizontal, event.position, box(), true);
  } else {
    _viewModel->sendMouseWheel(vertical, event.position, box(), false);
  }
}

bool RemoteDesktopWidgetSurfaceViewPc::isDragOutCheckRunning() const { return _dragOutTimer && _dragOutTimer->isActive(); }

void RemoteDesktopWidgetSurfaceViewPc::timerStart() {
  // Cancels a timer left from an earlier exit, so at most one runs.
  timerStop();
  // The callback holds a guarded pointer, so a tick that comes after the widget's destruction does
  // nothing.
  QPointer<RemoteDesktopWidgetSurfaceViewPc> self(this);
  _dragOutTimer = vn::toolkit::periodic(kDragOutCheckMs, [self] {
    if (self) self->onDragOutTick();
  });
}

void RemoteDesktopWidgetSurfaceViewPc::timerStop() {
  if (_dragOutTimer) _dragOutTimer->cancel();
  _dragOutTimer.reset();
}

void RemoteDesktopWidgetSurfaceViewPc::onDragOutTick() {
  if (!allowsControl()) return;
  // The split-screen drag (its helper is a later concern) keeps its own rule; here a button went
  // down in this view and the pointer is now outside the window.
  QWidget* top = window();
  if (!_hasPointerDown || top == nullptr) return;
  // Both values are in screen coordinates. The frame includes the title bar, so a pointer resting
  // there still counts as inside the window.
  if (top->frameGeometry().contains(QCursor::pos())) return;
  _viewModel->checkRemoteDragDrop();
}
