/*
 * Draws a bordered field whose two child halves show the start and end time, with a dash and a
 * clock icon between and beside them. A tap on a half calls open(), which hands the popup manager
 * a copy of that half's value and a callback. The chosen value comes back through
 * selectStartTime() or selectEndTime(), where the owner's verify callback can refuse it, and only
 * then is it stored and the half refreshed. The halves hold no value of their own: they read the
 * picker's on each paint. Layout and painting work out the same column widths separately, so those
 * sums have to stay in step.
 */
#include "time_picker/pexa_time_range_picker.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include "icon/glyph_icon.h"
#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "route/root_router.h"
#include "time_picker/pexa_time_picker_manage.h"
#include "time_picker/time_picker_list.h"

namespace {

constexpr int kPadding = 12;
constexpr int kDashWidth = 10;
constexpr int kDashMargin = 8;
constexpr int kIconSize = 14;

}  // namespace

// A half of the field: its whole area takes the tap, and it shows its text centred. It is named
// by what it shows, so assistive tools (and tests driving the window from outside) read the same
// "Start time" or "08:30" a user reads; its description says which side it is.
class PexaTimeRangePicker::Half final : public QWidget {
 public:
  // refresh() already reads the picker's options and values, so a half may be built only once
  // those members are initialised, as in the body of the picker's constructor.
  Half(PexaTimeRangePicker* picker, bool start) : QWidget(picker), _picker(picker), _start(start) {
    auto* interaction = new vn::kit::KitInteraction(this, {});
    interaction->onTap = [this] { _picker->open(_start); };
    refresh();
  }

  QString text() const { return _start ? _picker->startTimeStr() : _picker->endTimeStr(); }
  // After a change of the value or the texts.
  void refresh() {
    const PexaTimeRangePicker::Options& options = _picker->_options;
    // The accessible name is a stored copy of the text, unlike the painted text, so each change of
    // a value or placeholder has to come through here.
    setAccessibleName(text());
    setAccessibleDescription(_start ? options.startPlaceholder : options.endPlaceholder);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(vn::kit::font(this, 14));
    painter.setPen(vn::kit::theme(this).text1);
    painter.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  PexaTimeRangePicker* _picker;
  bool _start;
};

PexaTimeRangePicker::PexaTimeRangePicker(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _startHalf = new Half(this, true);
  _endHalf = new Half(this, false);
  _clock = new GlyphIcon({.icon = PexaIconData(0xE71C), .size = kIconSize}, this);
}

PexaTimeRangePicker::~PexaTimeRangePicker() = default;

// Keeps both chosen values and does not run the new verify callback over them. A selector that is
// already open keeps the texts it was created with.
void PexaTimeRangePicker::setOptions(Options options) {
  _options = std::move(options);
  update();
  static_cast<Half*>(_startHalf)->refresh();
  static_cast<Half*>(_endHalf)->refresh();
}

TimeRange PexaTimeRangePicker::getValues() const { return {_startValues, _endValues}; }

QString PexaTimeRangePicker::textOf(const TimeValue& value, const QString& placeholder) const {
  // One missing entry is enough for the placeholder: hour 8 without a minute shows no partial
  // time. An entry of 0 is set, so midnight is shown as a time.
  if (!value[0] || !value[1]) return placeholder;
  return TimePickerList::addZero(*value[0]) + QStringLiteral(":") + TimePickerList::addZero(*value[1]);
}

QString PexaTimeRangePicker::startTimeStr() const { return textOf(_startValues, _options.startPlaceholder); }

QString PexaTimeRangePicker::endTimeStr() const { return textOf(_endValues, _options.endPlaceholder); }

QSize PexaTimeRangePicker::sizeHint() const { return {240, kHeight}; }

QRect PexaTimeRangePicker::dashRect() const {
  // What remains for the two halves after both paddings, the icon, the dash and its margins: a
  // width of 240 leaves 240 - 24 - 14 - 10 - 16 = 176, so each half gets 88 and the dash starts at
  // 12 + 88 + 8 = 108.
  const int free = width() - 2 * kPadding - kIconSize - kDashWidth - 2 * kDashMargin;
  const int half = std::max(0, free) / 2;
  return QRect(kPadding + half + kDashMargin, height() / 2, kDashWidth, 1);
}

void PexaTimeRangePicker::resizeEvent(QResizeEvent*) {
  // Held at zero so that a very narrow field gives empty halves instead of negative widths.
  const int free = std::max(0, width() - 2 * kPadding - kIconSize - kDashWidth - 2 * kDashMargin);
  const int startWidth = free / 2;
  _startHalf->setGeometry(kPadding, 0, startWidth, height());
  // The end half takes the odd pixel: at a width of 241 the free 177 splits into 88 and 89. At 240
  // it runs from 126 to 214, exactly where the icon begins.
  _endHalf->setGeometry(kPadding + startWidth + 2 * kDashMargin + kDashWidth, 0, free - startWidth, height());
  _clock->setGeometry(width() - kPadding - kIconSize, (height() - kIconSize) / 2, kIconSize, kIconSize);
}

void PexaTimeRangePicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  vn::kit::strokeRoundedRect(painter, rect(), 6, colors.border2, 1);
  // The dash is one pixel high, and without antialiasing it fills whole pixels instead of being
  // blended over two rows.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(dashRect(), colors.border4);
}

void PexaTimeRangePicker::open(bool start) {
  vn::kit::RootRouter* router = vn::kit::RootRouter::of(this);
  // The manager keeps a copy of this callback in its stored options, which can outlive the field;
  // the guarded pointer turns a late report into nothing.
  QPointer<PexaTimeRangePicker> self(this);
  // A null context makes the manager fall back to the anchor. No popup size is given, so the
  // default of the options applies.
  PexaTimePickerManage::create({.context = router != nullptr ? router->context() : nullptr,
                                .anchor = start ? _startHalf : _endHalf,
                                .values = start ? _startValues : _endValues,
                                .onSelected =
                                    [self, start](TimeValue value) {
                                      if (!self) return;
                                      if (start) {
                                        self->selectStartTime(value);
                                      } else {
                                        self->selectEndTime(value);
                                      }
                                    },
                                .thisMomentText = _options.thisMomentText,
                                .confirmText = _options.confirmText});
}

void PexaTimeRangePicker::selectStartTime(TimeValue value) {
  // The candidate pairs the new start with the end as it stands, which may still be incomplete. On
  // a refusal the old value and text stay, and the popup has already closed by then.
  if (_options.verifyCallback && !_options.verifyCallback({value, _endValues}, true)) return;
  _startValues = value;
  static_cast<Half*>(_startHalf)->refresh();
}

void PexaTimeRangePicker::selectEndTime(TimeValue value) {
  // The mirror case: the stored start is joined with the new end, and false tells the callback
  // that the end is changing.
  if (_options.verifyCallback && !_options.verifyCallback({_startValues, value}, false)) return;
  _endValues = value;
  static_cast<Half*>(_endHalf)->refresh();
}
