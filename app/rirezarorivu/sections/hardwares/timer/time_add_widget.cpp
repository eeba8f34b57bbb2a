/*
 * Builds the editor for one outlet timer and writes the result to the device. The picker, the
 * switch and the repeat page each change _timingModel, and nothing is sent until the save link is
 * tapped. The repeat page is made once, keeps its own copy of the days, and is reset from the
 * model before it opens. _saveTiming is a coroutine that can outlast the widget, so it works on
 * values copied before its first wait and afterwards reaches the widget only through a QPointer.
 */
#include "time_add_widget.h"

#include <QtCore/QCborMap>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "cell/pexa_cell.h"
#include "count_down_widget.h"
#include "detail_frame_widgets.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "icon/glyph_icon.h"
#include "kit/kit_animation_controller.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_theme_function.h"
#include "stack_page/pexa_stack_page.h"
#include "switch/pexa_switch.h"
#include "text/pexa_link.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// QRgb holds alpha in the top byte, so this is fully opaque with red 55, green 115 and blue 245.
// It is fixed, while the card colour below follows the theme.
constexpr QRgb kEditorAccent = 0xFF3773F5;
constexpr int kEditorCheckGlyph = 59149;

// A rounded card in the theme's card colour.
class EditorCard final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The theme is read on each paint instead of being stored, so a repaint after a theme change is
  // enough to pick up the new colour.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::currentTheme().bg1);
    painter.drawRoundedRect(rect(), 8, 8);
  }
};

// The scroll area becomes the parent of content and deletes it, so callers pass a widget without
// keeping ownership. Because the widget is resizable, content follows the viewport's width, and
// only its height can scroll.
QScrollArea* editorScrollOf(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace

// ---- WeekItemWidget ----

WeekItemWidget::WeekItemWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"weekItem"_s);
  setFixedHeight(40);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 16, 0);
  vn::kit::KitText::Options label;
  label.text = _options.label;
  label.style = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = std::nullopt};
  label.wrap = false;
  auto* text = new vn::kit::KitText(label, this);
  text->setObjectName(u"weekItemLabel"_s);
  row->addWidget(text, 1);
  _check = new GlyphIcon({.icon = PexaIconData(kEditorCheckGlyph), .size = 22, .color = QColor::fromRgba(kEditorAccent),
                          .themeColor = {}},
                         this);
  _check->setObjectName(u"weekItemCheck"_s);
  row->addWidget(_check);
  // checked() reads _options, which the initialiser list has already filled, so the first state is
  // right without a call to setSelectedWeeks.
  _check->setVisible(checked());
}

// The row receives the whole set, not a flag, and works out its own state from its week. The page
// can therefore hand the same set to every row.
void WeekItemWidget::setSelectedWeeks(QSet<WeekType> days) {
  _options.selectedWeeks = std::move(days);
  _check->setVisible(checked());
}

// Accepting the press makes Qt deliver the matching release here. An ignored press would go on to
// the parent, and the row would never see the tap end.
void WeekItemWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

void WeekItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  // A tap counts only if the left button is released inside the row, so dragging off the row
  // before letting go cancels it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _options.onTap) {
    _options.onTap();
  }
}

// ---- TimingAddRepeatWidget ----

TimingAddRepeatWidget::TimingAddRepeatWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _selected(_options.selectedWeeks) {
  setObjectName(u"timingAddRepeat"_s);
  const AppLocalizations& texts = (parent ? getLocalizations(parent) : l10n());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      new DetailNavWidget({.title = texts.timing(), .onBack = _options.onBack, .rightView = nullptr, .subtitle = nullptr},
                          this));
  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(16, 8, 16, 8);
  auto* card = new EditorCard(body);
  card->setObjectName(u"timingRepeatCard"_s);
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(0, 6, 0, 6);
  // Rows are 40 high, so seven of them with six gaps of 12 and the margins of 6 above and below
  // need 280 + 72 + 12 = 364. On a shorter page the scroll area takes up the difference.
  rows->setSpacing(12);
  // The row callbacks hold a QPointer instead of a bare this, so a callback that runs after the
  // page is gone finds null and does nothing.
  const QPointer<TimingAddRepeatWidget> self(this);
  for (WeekType day : WeekTypeUtils::list()) {
    auto* row = new WeekItemWidget({.label = texts.every() + WeekTypeExt::weekName(day)(texts),
                                    .onTap =
                                        [self, day] {
                                          if (self) self->selectWeek(day);
                                        },
                                    .week = day,
                                    .selectedWeeks = _selected},
                                   card);
    rows->addWidget(row);
    _rows << row;
  }
  bodyColumn->addWidget(card);
  bodyColumn->addStretch(1);
  column->addWidget(editorScrollOf(body, this), 1);
}

// Toggles one day. With Monday chosen, a tap on Wednesday gives {Monday, Wednesday}, and a tap on
// Monday then leaves {Wednesday}. The set may become empty, and that is reported like any other
// change.
void TimingAddRepeatWidget::selectWeek(WeekType day) {
  if (_selected.contains(day)) {
    _selected.remove(day);
  } else {
    _selected.insert(day);
  }
  // The rows are updated before the callback runs, so the checks already match _selected when the
  // owner hears of the change.
  for (WeekItemWidget* row : _rows) row->setSelectedWeeks(_selected);
  if (_options.onChanged) _options.onChanged(_selected);
}

// Sets the days from outside without calling onChanged. The owner already holds these days, and
// reporting them would send its own value back to it as if the user had tapped.
void TimingAddRepeatWidget::restart(QSet<WeekType> days) {
  _selected = std::move(days);
  for (WeekItemWidget* row : _rows) row->setSelectedWeeks(_selected);
}

// ---- TimeAddWidget ----

TimeAddWidget::TimeAddWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"timeAddWidget"_s);
  // Must come before the controls are built: the picker, the repeat text, the switch and the
  // repeat page all take their first value from _timingModel.
  _initTimingModel();
  // Without a parent there is no widget to look the texts up from, so the global ones are used.
  const AppLocalizations& texts = (parent ? getLocalizations(parent) : l10n());
  const QPointer<TimeAddWidget> self(this);

  auto* editor = new QWidget;
  editor->setObjectName(u"timeAddEditor"_s);
  auto* column = new QVBoxLayout(editor);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  PexaLink::Options save;
  save.title = texts.save();
  save.fontSize = 14;
  save.onTap = [self] {
    if (!self) return;
    // A QCoro task starts running at once and carries on after its Task object is destroyed, so
    // the save finishes although nobody awaits it. Errors have to be handled inside _saveTiming,
    // because no caller is there to catch them.
    QCoro::Task<> saving = self->_saveTiming();
    Q_UNUSED(saving);
  };
  _save = new PexaLink(save, nullptr);
  _save->setObjectName(u"timeAddSave"_s);
  _save->setFixedHeight(32);
  column->addWidget(new DetailNavWidget({.title = _options.timing ? texts.edit() : texts.timing(),
                                         .onBack = _options.onBack,
                                         .rightView = _save,
                                         .subtitle = nullptr},
                                        editor));
  CountDownWidget::Options picker;
  picker.initialHour = _timingModel.hour;
  picker.initialMinute = _timingModel.minute;
  picker.includeNeverOption = false;
  picker.hourUnitLabel = QString();
  picker.minuteUnitLabel = QString();
  picker.onChanged = [self](int hour, int minute) {
    if (self) self->_changeTime(hour, minute);
  };
  _picker = new CountDownWidget(std::move(picker), editor);
  _picker->setObjectName(u"timeAddPicker"_s);
  _picker->setProperty("identityKey",
                       _options.timing ? u"edit-%1"_s.arg(_options.timing->hash()) : u"add"_s);
  column->addWidget(_picker);
  column->addSpacing(16);

  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(16, 0, 16, 0);
  bodyColumn->setSpacing(12);
  vn::kit::KitText::Options value;
  value.text = _timingModel.getRepeatDescription(texts);
  value.style = vn::kit::KitTextLook{.size = 14, .color = std::nullopt, .weight = QFont::Normal, .height = std::nullopt};
  value.alignment = Qt::AlignRight | Qt::AlignVCenter;
  value.maxLines = 1;
  value.wrap = false;
  value.colorRole = &PexaThemeExtension::text2;
  _repeatValue = new vn::kit::KitText(value, nullptr);
  _repeatValue->setObjectName(u"timeAddRepeatValue"_s);
  PexaCell::Options repeat;
  repeat.title = texts.repeat();
  repeat.valueWidget = _repeatValue;
  repeat.showArrow = true;
  repeat.onTap = [self] {
    if (self) self->showRepeatPage();
  };
  _repeatCell = new PexaCell(std::move(repeat), body);
  _repeatCell->setObjectName(u"timeAddRepeatCell"_s);
  bodyColumn->addWidget(_repeatCell);
  // In the model, action is a number: 1 shows the switch as on and any other value as off. It says
  // what the timer does to the outlet, not whether the timer itself is enabled.
  _switch = new PexaSwitch({.enabled = _timingModel.action == 1,
                            .onChanged =
                                [self](bool on) {
                                  if (self) self->_changeSwitch(on);
                                }},
                           nullptr);
  _switch->setObjectName(u"timeAddSwitch"_s);
  PexaCell::Options action;
  action.title = texts.switchText();
  action.valueWidget = _switch;
  auto* actionCell = new PexaCell(std::move(action), body);
  actionCell->setObjectName(u"timeAddSwitchCell"_s);
  bodyColumn->addWidget(actionCell);
  bodyColumn->addStretch(1);
  column->addWidget(editorScrollOf(body, editor), 1);

  _pageController = new vn::kit::KitAnimationController(300, this);
  _repeatPage = new TimingAddRepeatWidget({.onBack =
                                               [self] {
                                                 if (self) self->hideStackPage();
                                               },
                                           .onChanged =
                                               [self](const QSet<WeekType>& days) {
                                                 if (self) self->_changeRepeat(days);
                                               },
                                           .selectedWeeks = _timingModel.selectedWeeks},
                                          nullptr);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new PexaStackPage({.child = editor, .stackChild = _repeatPage, .controller = _pageController}, this));
}

TimeAddWidget::~TimeAddWidget() = default;

QString TimeAddWidget::sn() const { return _options.hardware ? _options.hardware->sn : QString(); }

// Editing starts from a copy, so _options.timing keeps the values the device knows. _saveTiming
// needs those old values to name the timer it changes.
void TimeAddWidget::_initTimingModel() {
  _timingModel = _options.timing ? _options.timing->copyWith() : TimingModel::once();
}

// Equal means both are empty or both hold equal timers. In that case the user's unsaved edits
// stay; otherwise the model and the controls are filled again and those edits are dropped.
void TimeAddWidget::setTiming(std::optional<TimingModel> timing) {
  const bool same = timing.has_value() == _options.timing.has_value() && (!timing || *timing == *_options.timing);
  // Replaced even when the timers compare equal, so a later save starts from the newest value. The
  // comparison above has to come first, since it needs the old one.
  _options.timing = std::move(timing);
  if (same) return;
  _initTimingModel();
  _picker->setInitial(_timingModel.hour, _timingModel.minute);
  PexaSwitch::Options options = _switch->options();
  options.enabled = _timingModel.action == 1;
  _switch->setOptions(options);
  _repeatPage->restart(_timingModel.selectedWeeks);
  refreshRows();
}

void TimeAddWidget::refreshRows() { _repeatValue->setText(_timingModel.getRepeatDescription(getLocalizations(this))); }

void TimeAddWidget::refreshSave() {
  const AppLocalizations& texts = getLocalizations(this);
  // Starts from the link's current options and changes two of them, so the tap handler and the
  // font size set in the constructor are kept.
  PexaLink::Options options = _save->options();
  options.title = _saving ? texts.netWorkSetting_saving() : texts.save();
  options.disabled = _saving;
  _save->setOptions(options);
}

void TimeAddWidget::_changeTime(int hour, int minute) {
  _timingModel = _timingModel.copyWith({.hour = hour, .minute = minute});
}

// Turns the switch back into the number the model stores, the reverse of the action == 1 test used
// to show it.
void TimeAddWidget::_changeSwitch(bool on) { _timingModel = _timingModel.copyWith({.action = on ? 1 : 0}); }

void TimeAddWidget::_changeRepeat(const QSet<WeekType>& days) {
  _timingModel = _timingModel.copyWith({.selectedWeeks = days});
  refreshRows();
}

void TimeAddWidget::showRepeatPage() {
  // The page is reused between openings, so its days are set from the model each time. This also
  // covers a model that changed while the page was closed.
  _repeatPage->restart(_timingModel.selectedWeeks);
  _repeatOpen = true;
  _pageController->forward();
}

void TimeAddWidget::hideStackPage() {
  _repeatOpen = false;
  _pageController->reverse();
}

// A timer added from here is enabled from the start, whatever its action: action 0 with enabled 1
// is an active timer that switches the outlet off.
QCborMap TimeAddWidget::_buildTimerParams(int time, int action, int repeat) {
  QCborMap map;
  map.insert(u"time"_s, time);
  map.insert(u"action"_s, action);
  map.insert(u"repeat"_s, repeat);
  map.insert(u"enabled"_s, 1);
  return map;
}

QCoro::Task<> TimeAddWidget::_saveTiming() {
  // The link is disabled during a save, but this method is public, so the flag also stops a second
  // call from sending the timer twice.
  if (_saving) co_return;
  const QPointer<TimeAddWidget> self(this);
  _saving = true;
  refreshSave();
  // Copies for the whole save. The user can go on editing, or the host can call setTiming, while a
  // request is under way, and neither may alter what is being sent or which old timer it replaces.
  const TimingModel edited = _timingModel;
  const std::optional<TimingModel> before = _options.timing;
  const qint64 index = _options.index;
  QString serial_number = sn();
  // The new timer while the old one still has to come off.
  std::optional<PlugTimer> addedBesideOld;
  bool failed = false;
  std::optional<QString> message;
  try {
    const TimingModelConverter::UploadParams upload = TimingModelConverter::buildUploadParams(edited);
    QCborMap timer = _buildTimerParams(upload.time, edited.action, upload.repeat);
    if (!before) {
      QCoro::Task<void> adding = ExtensionDetailPlugOpsOnWakeupDeviceItem::addPlugTimer(index, serial_number, timer);
      co_await std::move(adding);
    } else {
      // By the device's own time and repeat, whatever the PC's offset is now.
      const PlugTimer old = TimingModelConverter::toPlugTimer(*before);
      // If only the switch was changed and the old time and repeat equal the uploaded ones, the
      // timer is changed in place even without an id. If the time differs and there is no id, the
      // other branch runs.
      if (old.timerId || (old.time == upload.time && old.repeat == upload.repeat)) {
        // Changed in place on the device, named by its id or by a time and repeat that stay: one
        // step, so a lost answer or a closed app leaves the timer as it was or as edited, never gone.
        QCoro::Task<void> changing = ExtensionDetailPlugOpsOnWakeupDeviceItem::setPlugTimer(
            edited.action, 1, index, upload.repeat, serial_number, upload.time, old.timerId);
        co_await std::move(changing);
      } else {
        // Named only by the time and repeat that change: the new timer goes on before the old one
        // comes off, so whatever stops between the two leaves both rather than neither.
        QCoro::Task<void> adding = ExtensionDetailPlugOpsOnWakeupDeviceItem::addPlugTimer(index, serial_number, timer);
        co_await std::move(adding);
        // Filled only once the add has succeeded. If the add itself throws, this stays empty and
        // the undo below has nothing to remove.
        addedBesideOld.emplace();
        addedBesideOld->time = upload.time;
        addedBesideOld->repeat = upload.repeat;
        addedBesideOld->action = edited.action;
        QCoro::Task<void> deleting =
            ExtensionDetailPlugOpsOnWakeupDeviceItem::delPlugTimer(index, old.repeat, serial_number, old.time);
        co_await std::move(deleting);
        // Both steps are done, so the undo is switched off. The callbacks below run inside the
        // same try, and an exception from one of them must not delete the timer just saved.
        addedBesideOld.reset();
      }
    }
    if (self) {
      // Carries the time and repeat that were uploaded, so the receiver can name this timer to the
      // device before it has read the list again.
      const TimingModel saved = edited.copyWith({.serverRepeat = upload.repeat, .serverTime = upload.time});
      if (!before && self->_options.onAddSuccess) self->_options.onAddSuccess(saved);
      // Tested again because the callbacks belong to the host and may destroy this widget.
      if (before && self && self->_options.onEditSuccess) self->_options.onEditSuccess(saved);
    }
    // Reached only when the requests went through. After a failure the editor stays open with the
    // user's edits, ready for another try.
    if (self && self->_options.onBack) self->_options.onBack();
  } catch (const std::exception& error) {
    failed = true;
    if (const auto* http = dynamic_cast<const PHttpError*>(&error)) {
      const ResponseError response = ResponseError::of(*http);
      // The widget may have been destroyed during the wait, and then the global texts stand in for
      // its own.
      const AppLocalizations& texts = self ? getLocalizations(self) : l10n();
      message = plugTimerErrorMessage(response, texts);
      // The timer's own message comes first, then the general plug message. If neither fits, or
      // the error is not an HTTP one, message stays empty and the toast falls back to the general
      // failure text.
      if (!message) message = plugResultErrorMessage(response, texts);
    }
  }
  if (failed && addedBesideOld) {
    // The old timer did not come off: the new one does, so the user has what they had before the
    // failure shows.
    try {
      QCoro::Task<void> undoing = ExtensionDetailPlugOpsOnWakeupDeviceItem::delPlugTimer(
          index, addedBesideOld->repeat, serial_number, addedBesideOld->time);
      co_await std::move(undoing);
    } catch (const std::exception&) {
      // Both stay on the device, which loses nothing; the toast below tells of the failed change.
    }
  }
  if (failed && self) {
    PexaToast::showToast(self->window(), message.value_or(getLocalizations(self).operateFail()));
  }
  // The saving flag is cleared last, after any undo, so a new save cannot start while the added
  // timer is still being taken off.
  if (!self) co_return;
  self->_saving = false;
  self->refreshSave();
}
