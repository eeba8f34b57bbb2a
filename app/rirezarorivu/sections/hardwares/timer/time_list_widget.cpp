/*
 * Shows the timers of one outlet and keeps the list in step with the device. Changes appear in
 * _timings first: a toggle or delete updates the list before its request is answered, and a
 * failure flips the toggle back or reads the list again. Every read goes through _getTimingList,
 * where a serial number lets only the latest one land. Adding and editing open a TimeAddWidget on
 * a second stack layer, unless the host supplies onOpenEditor and shows its own editor. A shared
 * controller lets the host open the add page or refresh from outside.
 */
#include "time_list_widget.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "icon/glyph_icon.h"
#include "kit/kit_animation_controller.h"
#include "l10n.h"
#include "p_http_error.h"
#include "socket_request_utils.h"
#include "stack_page/pexa_stack_page.h"
#include "time_add_widget.h"
#include "timing_list.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kNavAddGlyph = 59081;

// The "+" of the navigation bar.
class NavAddButton final : public QWidget {
 public:
  NavAddButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"timingNavAdd"_s);
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlyphIcon({.icon = PexaIconData(kNavAddGlyph), .size = 20, .color = std::nullopt,
                                     .themeColor = [](const PexaThemeExtension& theme) { return theme.text1; }},
                                    this),
                      0, Qt::AlignCenter);
  }

 protected:
  // The press is accepted so that the release comes to this button and not to a widget behind it.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

}  // namespace

TimeListWidget::TimeListWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"timeListWidget"_s);
  const AppLocalizations& texts = (parent ? getLocalizations(parent) : l10n());
  const QPointer<TimeListWidget> self(this);

  auto* page = new QWidget;
  page->setObjectName(u"timeListPage"_s);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (_options.showNav) {
    auto* add = new NavAddButton(
        [self] {
          if (self) self->showAddPage();
        },
        nullptr);
    column->addWidget(
        new DetailNavWidget({.title = texts.timing(), .onBack = _options.onBack, .rightView = add, .subtitle = nullptr},
                            page));
  }
  _listScroll = new QScrollArea(page);
  _listScroll->setFrameShape(QFrame::NoFrame);
  _listScroll->setWidgetResizable(true);
  _listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _listScroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(16, _options.showNav ? 12 : 0, 16, 16);
  TimingList::Options list;
  list.isPortrait = _options.isPortrait;
  // Without this callback the list has no way to open the add page itself.
  if (_useLandscapeAddTimingForList()) {
    list.onAddTap = [self] {
      if (self) self->showAddPage();
    };
  }
  list.showToggle = _showTimingToggle();
  list.onEnabledChange = [self](const TimingModel& model, bool value) {
    if (!self) return;
    QCoro::Task<> changing = self->_itemEnabledChange(model, value);
    Q_UNUSED(changing);
  };
  list.onDelete = [self](const TimingModel& model) {
    if (!self) return;
    QCoro::Task<> deleting = self->_deleteTimingItem(model);
    Q_UNUSED(deleting);
  };
  list.onEdit = [self](const TimingModel& model) {
    if (self) self->showEditPage(model);
  };
  _list = new TimingList(std::move(list), body);
  // Hidden until the first read ends, with or without a result; refreshList then swaps it with the
  // loading widget.
  _list->hide();
  bodyColumn->addWidget(_list);
  _listScroll->setWidget(body);
  column->addWidget(_listScroll, 1);
  _loading = new DetailLoadingWidget(36, page);
  _loading->setObjectName(u"timingLoading"_s);
  column->addWidget(_loading, 1, Qt::AlignCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // With a host editor the page fills the widget alone, and no stack, holder or page controller is
  // made. Code that uses those three must not run in this mode.
  if (_options.onOpenEditor) {
    layout->addWidget(page);
  } else {
    _pageController = new vn::kit::KitAnimationController(300, this);
    _editorHolder = new QWidget;
    _editorHolder->setObjectName(u"timeListEditorLayer"_s);
    _editorLayout = new QVBoxLayout(_editorHolder);
    _editorLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PexaStackPage({.child = page, .stackChild = _editorHolder, .controller = _pageController}, this));
  }
  // From here on all child widgets exist. refreshList touches _list and _loading, and the read
  // starts running at once, so these calls have to stay at the end.
  attachController();
  refreshList();
  QCoro::Task<> loading = _getTimingList();
  Q_UNUSED(loading);
}

TimeListWidget::~TimeListWidget() {
  // A host that was told the editor opened would otherwise never hear that it closed. This has to
  // come before detachController, while the controller is still held.
  if (_editorOpen && _options.controller && _options.controller->onStackPageChanged) {
    _options.controller->onStackPageChanged(false);
  }
  detachController();
}

TimeAddWidget* TimeListWidget::editor() const { return _editor.data(); }

QString TimeListWidget::sn() const { return _options.hardware ? _options.hardware->sn : QString(); }

bool TimeListWidget::_showTimingToggle() const {
  return _options.hardware && SocketRequestUtils::isSupportTiming(_options.hardware->model);
}

bool TimeListWidget::_useLandscapeAddTimingForList() const {
  // An explicit choice wins, even when it is false. Left unset, landscape without the navigation
  // bar gives true; portrait gives false, and so does a visible bar, which has its own add button.
  if (_options.useLandscapeAddTiming) return *_options.useLandscapeAddTiming;
  if (_options.isPortrait) return false;
  return !_options.showNav;
}

void TimeListWidget::attachController() {
  if (!_options.controller) return;
  const QPointer<TimeListWidget> self(this);
  // Records which widget owns the hooks. When two widgets share a controller, the last one to
  // attach takes them over.
  _options.controller->attachedBy = this;
  _options.controller->onShowAddPage = [self] {
    if (self) self->showAddPage();
  };
  _options.controller->onRefresh = [self] {
    if (!self) return;
    QCoro::Task<> loading = self->_getTimingList();
    Q_UNUSED(loading);
  };
}

void TimeListWidget::detachController() {
  // Only the current owner clears the hooks. If a new list attaches before the old one is
  // destroyed, the old one's destructor must not wipe the new one's callbacks.
  if (!_options.controller || _options.controller->attachedBy != this) return;
  _options.controller->attachedBy = nullptr;
  _options.controller->onShowAddPage = nullptr;
  _options.controller->onRefresh = nullptr;
}

// The order matters: detaching works on the old controller, so it has to run before the pointer is
// replaced.
void TimeListWidget::setController(std::shared_ptr<TimeListController> controller) {
  if (controller == _options.controller) return;
  detachController();
  _options.controller = std::move(controller);
  attachController();
}

void TimeListWidget::setHardware(std::shared_ptr<WakeupDeviceItem> hardware) {
  // Devices are compared by deviceId, so a new object for the same device is just stored and the
  // list stays. A null on either side counts as a different device and starts over.
  const bool other = !_options.hardware || !hardware || hardware->deviceId != _options.hardware->deviceId;
  _options.hardware = std::move(hardware);
  if (!other) return;
  // The old device's timers go before the new read starts, so they are not shown while it runs,
  // nor kept if it fails.
  _timings.clear();
  _loaded = false;
  // An edit of the old device's timer that finishes later finds _edited empty and so replaces no
  // row here.
  _edited.reset();
  refreshList();
  QCoro::Task<> loading = _getTimingList();
  Q_UNUSED(loading);
}

void TimeListWidget::refreshList() {
  _loading->setVisible(!_loaded);
  _list->setVisible(_loaded);
  if (_loaded) _list->setTimings(_timings);
}

QCoro::Task<> TimeListWidget::_getTimingList() {
  const QPointer<TimeListWidget> self(this);
  // Only the newest read lands: a device change starts a new one.
  const int serial = ++_loadSerial;
  // Device, index and serial number are copied before the wait, since the widget may be gone or
  // show another device when it ends.
  std::shared_ptr<WakeupDeviceItem> device = _options.hardware;
  const qint64 index = _options.index;
  QString serial_number = sn();
  std::optional<QList<TimingModel>> result;
  try {
    QCoro::Task<QList<PlugTimer>> reading =
        ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugTimers(device, index, serial_number);
    const QList<PlugTimer> records = co_await std::move(reading);
    result = TimingModelConverter::fromPlugTimerList(records);
  } catch (const std::exception&) {
    // Silent: the list keeps what it had.
  }
  if (!self || serial != self->_loadSerial) co_return;
  if (result) self->_timings = *result;
  // Set after a failure too, so the loading widget does not stay for good. If nothing was ever
  // read, an empty list is shown.
  self->_loaded = true;
  self->refreshList();
}

// Needs the stack layer, which exists only without onOpenEditor; both callers return earlier when
// that is set.
void TimeListWidget::openEditor() {
  // The previous editor is still here, because closing the page leaves it in place. Its deletion
  // is put off to the event loop, as one of its own callbacks may be on the call stack.
  if (_editor) {
    _editorLayout->removeWidget(_editor);
    _editor->hide();
    _editor->deleteLater();
  }
  const QPointer<TimeListWidget> self(this);
  TimeAddWidget::Options options;
  options.hardware = _options.hardware;
  options.index = _options.index;
  options.onBack = [self] {
    if (self) self->hideStackPage();
  };
  options.onAddSuccess = [self](const TimingModel& model) {
    if (self) self->addTimingSuccess(model);
  };
  options.onEditSuccess = [self](const TimingModel& model) {
    if (self) self->editTimingSuccess(model);
  };
  options.timing = _edited;
  _editor = new TimeAddWidget(std::move(options), _editorHolder);
  // A fresh editor for every opening: "add_<n>" while adding, the edited timer's hash otherwise.
  _editor->setProperty("identityKey", _edited ? QString::number(_edited->hash()) : u"add_%1"_s.arg(_addSerial));
  _editorLayout->addWidget(_editor);
  _editorOpen = true;
  if (_options.controller && _options.controller->onStackPageChanged) _options.controller->onStackPageChanged(true);
  _pageController->forward();
}

void TimeListWidget::showAddPage() {
  if (_options.onOpenEditor) {
    _options.onOpenEditor(std::nullopt);
    return;
  }
  // An empty _edited is what makes the editor add a timer instead of changing one.
  _edited.reset();
  // Gives each add its own key: after add_3 the next opening is add_4, while an edit uses the hash
  // of its timer.
  ++_addSerial;
  openEditor();
}

void TimeListWidget::showEditPage(const TimingModel& model) {
  if (_options.onOpenEditor) {
    _options.onOpenEditor(model);
    return;
  }
  _edited = model;
  openEditor();
}

// Does nothing when the host shows the editor itself. A successful save comes here twice, first
// through the success callback and then through onBack, so the steps must bear repeating.
void TimeListWidget::hideStackPage() {
  if (!_pageController) return;
  _pageController->reverse();
  _editorOpen = false;
  if (_options.controller && _options.controller->onStackPageChanged) _options.controller->onStackPageChanged(false);
  _edited.reset();
}

void TimeListWidget::addTimingSuccess(const TimingModel& model) {
  // The new timer is shown in its sorted place straight away; the read started below then replaces
  // the list with what the device reports.
  _timings.append(model);
  TimingModelConverter::sortTimingList(_timings);
  refreshList();
  hideStackPage();
  QCoro::Task<> loading = _getTimingList();
  Q_UNUSED(loading);
}

void TimeListWidget::editTimingSuccess(const TimingModel& model) {
  if (_edited) {
    // Found by value, since positions can shift while the editor is open. If a reload has removed
    // or altered the timer, the index is -1 and the read below brings in the change.
    const qsizetype at = _timings.indexOf(*_edited);
    if (at >= 0) {
      _timings[at] = model;
      TimingModelConverter::sortTimingList(_timings);
      refreshList();
    }
  }
  // Must follow the lookup above, because it clears _edited.
  hideStackPage();
  QCoro::Task<> loading = _getTimingList();
  Q_UNUSED(loading);
}

// The model is taken by value on purpose. A coroutine keeps its parameters in its own frame, while
// a reference could point to a list entry that is gone after the wait.
QCoro::Task<> TimeListWidget::_deleteTimingItem(TimingModel model) {
  const QPointer<TimeListWidget> self(this);
  const qsizetype at = _timings.indexOf(model);
  // The row disappears before the device has answered. After a success nothing more is done; after
  // a failure the list is read again, which brings the row back if the device still has it.
  if (at >= 0) {
    _timings.removeAt(at);
    refreshList();
  }
  const PlugTimer record = TimingModelConverter::toPlugTimer(model);
  QString serial_number = sn();
  bool failed = false;
  try {
    QCoro::Task<void> deleting = ExtensionDetailPlugOpsOnWakeupDeviceItem::delPlugTimer(
        _options.index, record.repeat, serial_number, record.time, model.serverTimerId);
    co_await std::move(deleting);
  } catch (const std::exception&) {
    failed = true;
  }
  // The widget is needed only to report a failure, so a success ends here whether or not it still
  // exists.
  if (!failed || !self) co_return;
  PexaToast::showToast(self->window(), getLocalizations(self).operateFail());
  QCoro::Task<> loading = self->_getTimingList();
  co_await std::move(loading);
}

QCoro::Task<> TimeListWidget::_itemEnabledChange(TimingModel model, bool enabled) {
  const QPointer<TimeListWidget> self(this);
  // Flipped in place while the request runs.
  const qsizetype at = _timings.indexOf(model);
  if (at >= 0) {
    _timings[at].isEnabled = enabled;
    // Shown at once; the cards are rebuilt later in the loop, so the switch that asked survives.
    refreshList();
  }
  // The request is built from a copy with the new state. The same copy finds the row again if the
  // change has to be taken back.
  TimingModel changed = model;
  changed.isEnabled = enabled;
  const PlugTimer record = TimingModelConverter::toPlugTimer(changed);
  QString serial_number = sn();
  std::optional<QString> failure;
  try {
    // Action and enabled are separate: the action goes back as it was, and only the enabled value,
    // 1 or 0, follows the switch.
    QCoro::Task<void> setting = ExtensionDetailPlugOpsOnWakeupDeviceItem::setPlugTimer(
        record.action, enabled ? 1 : 0, _options.index, record.repeat, serial_number, record.time, record.timerId);
    co_await std::move(setting);
  } catch (const PHttpError& error) {
    const ResponseError response = ResponseError::of(error);
    const AppLocalizations& texts = self ? getLocalizations(self) : l10n();
    // The timer's own messages are tried only for descriptions that start with this prefix. Other
    // errors go to the general plug message and then to the one that names the failed toggle.
    if (response.desc.startsWith(u"plug/result_"_s)) {
      failure = plugTimerErrorMessage(response, texts);
    }
    if (!failure) failure = plugResultErrorMessage(response, texts);
    if (!failure) failure = plugTimerToggleFailedMessage(enabled, texts);
  } catch (const std::exception&) {
    failure = plugTimerToggleFailedMessage(enabled, self ? getLocalizations(self) : l10n());
  }
  if (!self) co_return;
  if (!failure) {
    // The card's look (time and texts colours) follows the new state.
    self->refreshList();
    co_return;
  }
  // Searched again instead of reusing the earlier index, because a reload, a sort or a delete may
  // have moved the rows during the wait. If switching on failed, the row goes from true back to
  // false; if it is no longer found, nothing is flipped.
  const qsizetype back = self->_timings.indexOf(changed);
  if (back >= 0) self->_timings[back].isEnabled = !enabled;
  self->refreshList();
  PexaToast::showToast(self->window(), *failure);
}
