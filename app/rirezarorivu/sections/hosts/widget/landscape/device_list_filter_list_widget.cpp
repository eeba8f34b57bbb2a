/*
 * Builds the filter panel of the host list: option cells by group, a start and an end time field,
 * and a reset button. The current choice lives in _value; a tapped option or a chosen date changes
 * it, and apply then redraws the cells and hands the whole value to onApply. The two date fields
 * work as a pair: choosing one while the other is empty opens the other's picker, and only a
 * complete range is passed on. The owner can replace the choice at any time through refresh.
 */
#include "device_list_filter_list_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "date_picker_select.h"
#include "device_list_services.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kSelectedBlue = QColor::fromRgba(0xFF3773F5);
constexpr int kOptionHeight = 38;
// Sets only the proportions of the option cells; the panel itself is not fixed to this width.
constexpr int kPanelWidth = 302;

// One option: blue with white text while selected, else the light fill, light blue under the
// pointer.
class OptionCell final : public QWidget {
 public:
  OptionCell(QString label, bool selected, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _label(std::move(label)), _selected(selected), _onTap(std::move(onTap)) {
    setObjectName(u"filterOption"_s);
    setMinimumHeight(1);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setProperty("selected", selected);
    setProperty("label", _label);
  }
  // The height follows the width: a cell keeps the ratio of an equal share of the panel's width
  // to 38.
  void setShare(double share) { _share = share; }
  bool hasHeightForWidth() const override { return true; }
  // With two options in a row the share is 302 / 2 = 151, so a cell 139 px wide becomes 139 * 38 /
  // 151, rounded to 35 px high. A share that is not set yet falls back to 38 and avoids dividing
  // by zero.
  int heightForWidth(int width) const override {
    return _share > 0 ? qRound(width * kOptionHeight / _share) : kOptionHeight;
  }
  QSize sizeHint() const override { return {60, kOptionHeight}; }
  void setSelected(bool selected) {
    _selected = selected;
    setProperty("selected", selected);
    update();
  }
  QColor background() const {
    const PexaThemeExtension& colors = vn::kit::theme(this);
    if (_selected) return kSelectedBlue;
    // The pointer state is asked for at paint time, so the enter and leave handlers need only
    // request a repaint.
    return underMouse() ? colors.primaryLight : colors.fill2;
  }
  QColor textColor() const { return _selected ? QColor(Qt::white) : vn::kit::theme(this).text1; }

 protected:
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(textColor());
    const QString shown = painter.fontMetrics().elidedText(_label, Qt::ElideRight, width() - 4);
    painter.drawText(rect(), Qt::AlignCenter, shown);
    // The full label is offered as a tooltip only while it is cut. Whether it is cut depends on
    // the width, so this is settled again at each paint.
    setToolTip(shown == _label ? QString() : _label);
  }

 private:
  QString _label;
  double _share = 0;
  bool _selected;
  std::function<void()> _onTap;
};

QLabel* groupTitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(u"groupTitle"_s);
  QFont font = label->font();
  font.setPixelSize(12);
  label->setFont(font);
  label->setFixedHeight(18);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(parent).text2);
  label->setPalette(palette);
  return label;
}

// The filter must be set and the item must hold the group's value type; otherwise the item counts
// as unselected. value.isOnline tests whether the filter is present, not its value: false means
// that offline hosts are asked for, while an unset filter selects neither option.
bool isSelected(const DeviceListFilters& value, DeviceFilterType group, const DeviceFilterModel& item) {
  if (group == DeviceFilterType::state) {
    return value.isOnline && std::holds_alternative<bool>(item.value) && *value.isOnline == std::get<bool>(item.value);
  }
  return value.systemType && std::holds_alternative<SystemType>(item.value) &&
         *value.systemType == std::get<SystemType>(item.value);
}

}  // namespace

DeviceListFilterListWidget::DeviceListFilterListWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _value(_options.filters) {
  setObjectName(u"DeviceListFilterListWidget"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel scrolls by wheel; a bar would take the options' room.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(0);
  const QList<DeviceFilters>& groups = DeviceFilters::allFilterList();
  for (const DeviceFilters& group : groups) {
    column->addWidget(groupTitle(group.displayName(texts), content));
    column->addSpacing(8);
    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    QList<QWidget*> cells;
    for (qsizetype i = 0; i < group.items.size(); ++i) {
      const DeviceFilterType type = group.filterType;
      const int index = static_cast<int>(i);
      // The cell remembers its group type and index, and tapOption looks the option up again from
      // them.
      auto* cell = new OptionCell(group.items.at(i).displayLabel(texts), isSelected(_value, type, group.items.at(i)),
                                  [this, type, index] { tapOption(type, index); }, content);
      cell->setShare(double(kPanelWidth) / group.itemsPerRow);
      QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
      policy.setHeightForWidth(true);
      cell->setSizePolicy(policy);
      // Fills the grid row by row: with three options per row, index 4 lands in row 1, column 1.
      grid->addWidget(cell, index / group.itemsPerRow, index % group.itemsPerRow);
      cells.append(cell);
    }
    // Cell lists are kept in the order of allFilterList; optionCell and redrawOptions find cells
    // by that position.
    _cells.append(cells);
    column->addLayout(grid);
    column->addSpacing(24);
  }
  column->addWidget(groupTitle(texts.lastOnlineTime(), content));
  column->addSpacing(8);
  _start = new DatePickerSelect({.initialDate = _value.loginTimeStart,
                                 .placeholder = texts.selectStartTime(),
                                 .onSelect = [this](const QDateTime& d, bool close) { return startChosen(d, close); },
                                 .onClicked = _options.onDateClicked},
                                content);
  _start->setObjectName(u"startField"_s);
  column->addWidget(_start);
  column->addSpacing(4);
  auto* divider = new QWidget(content);
  divider->setFixedSize(1, 8);
  divider->setAutoFillBackground(true);
  QPalette palette = divider->palette();
  palette.setColor(QPalette::Window, vn::kit::theme(this).border2);
  divider->setPalette(palette);
  column->addWidget(divider, 0, Qt::AlignHCenter);
  column->addSpacing(4);
  _end = new DatePickerSelect({.initialDate = _value.loginTimeEnd,
                               .placeholder = texts.selectEndTime(),
                               .onSelect = [this](const QDateTime& d, bool close) { return endChosen(d, close); },
                               .onClicked = _options.onDateClicked},
                              content);
  _end->setObjectName(u"endField"_s);
  column->addWidget(_end);
  column->addStretch(1);
  scroll->setWidget(content);
  // Must follow setWidget, which turns the content's background fill on.
  content->setAutoFillBackground(false);
  outer->addWidget(scroll, 1);

  // The footer lies outside the scroll area, so the reset button stays in view while the options
  // scroll.
  auto* footer = new QHBoxLayout();
  footer->setContentsMargins(0, 0, 8, 4);
  footer->addStretch(1);
  auto* reset = new PexaButton({.height = 44,
                                .text = texts.reset(),
                                .radius = 6,
                                .size = BtnSize::small,
                                .type = BtnType::primary,
                                .onTap =
                                    [this] {
                                      // Resetting is left to the owner: neither _value nor the
                                      // cells change here, and the panel shows the new state when
                                      // refresh is called.
                                      if (_options.onReset) _options.onReset();
                                    }},
                               this);
  reset->setObjectName(u"resetButton"_s);
  _reset = reset;
  footer->addWidget(reset);
  outer->addLayout(footer);
}

DeviceListFilterListWidget::~DeviceListFilterListWidget() = default;

QWidget* DeviceListFilterListWidget::optionCell(DeviceFilterType group, int item) const {
  // Relies on the state group coming first in allFilterList and the system group second. An item
  // out of range gives null.
  const int index = group == DeviceFilterType::state ? 0 : 1;
  if (index >= _cells.size() || item < 0 || item >= _cells.at(index).size()) return nullptr;
  return _cells.at(index).at(item);
}

// Takes over the given filters without calling apply, so onApply is not triggered from here and
// the owner can call this in answer to it.
void DeviceListFilterListWidget::refresh(const DeviceListFilters& filters) {
  _value = filters;
  _start->refresh(filters.loginTimeStart);
  _end->refresh(filters.loginTimeEnd);
  redrawOptions();
}

void DeviceListFilterListWidget::tapOption(DeviceFilterType group, int item) {
  const QList<DeviceFilters>& groups = DeviceFilters::allFilterList();
  const DeviceFilters* found = nullptr;
  for (const DeviceFilters& entry : groups) {
    if (entry.filterType == group) found = &entry;
  }
  if (!found || item < 0 || item >= found->items.size()) return;
  const DeviceFilterModel& option = found->items.at(item);
  const QString label = option.displayLabel(getLocalizations(this));
  // Read before _value changes, since both the new value and the tracking text depend on the old
  // state.
  const bool wasSelected = isSelected(_value, group, option);
  if (group == DeviceFilterType::state) {
    // Tapping the selected option clears the filter, and tapping another replaces it, so a group
    // has at most one selected option. With offline set, a tap on online gives true, and a second
    // tap leaves the filter unset.
    _value.isOnline = wasSelected ? std::nullopt : std::optional<bool>(std::get<bool>(option.value));
  } else {
    _value.systemType = wasSelected ? std::nullopt : std::optional<SystemType>(std::get<SystemType>(option.value));
  }
  DeviceListServices::instance().track(u"设备列表_筛选"_s, label, wasSelected ? u"取消"_s : u"选中"_s);
  apply();
}

bool DeviceListFilterListWidget::startChosen(const QDateTime& date, bool close) {
  // Only a start strictly later than the end is refused; equal times pass. A refusal returns false
  // before anything is changed, so the earlier start is kept.
  if (_value.loginTimeEnd && date > *_value.loginTimeEnd) {
    DeviceListServices::instance().toast(this, getLocalizations(this).startTimeNotallowAfterendTime());
    return false;
  }
  _value.loginTimeStart = date;
  if (close) _start->closeDatePickerMenu();
  if (!_value.loginTimeEnd) {
    // Choosing a start again during the wait drops the pending opening, so the end picker is
    // opened once.
    if (_chain) _chain->cancel();
    QPointer<DeviceListFilterListWidget> self(this);
    // A start without an end is not applied yet; the end picker is opened instead. The panel may
    // be destroyed or hidden during the delay, hence the guarded pointer and the visibility test.
    _chain = vn::toolkit::singleShot(kChainMs, [self] {
      if (self && self->isVisible()) self->_end->showDatePickerMenu();
    });
  } else {
    apply();
  }
  return true;
}

bool DeviceListFilterListWidget::endChosen(const QDateTime& date, bool close) {
  // Mirrors the check in startChosen: an end strictly before the start is refused with a toast and
  // leaves _value untouched.
  if (_value.loginTimeStart && date < *_value.loginTimeStart) {
    DeviceListServices::instance().toast(this, getLocalizations(this).endTimeNotallowBeforestartTime());
    return false;
  }
  _value.loginTimeEnd = date;
  if (close) _end->closeDatePickerMenu();
  if (!_value.loginTimeStart) {
    // A plain delay far below a millisecond, not the chain timer: the clock rounds it to the next
    // turn of the loop.
    QPointer<DeviceListFilterListWidget> self(this);
    _endDelay = vn::toolkit::singleShot(0, [self] {
      if (self && self->isVisible()) self->_start->showDatePickerMenu();
    });
  } else {
    apply();
  }
  return true;
}

void DeviceListFilterListWidget::apply() {
  // A hidden panel reports nothing to the owner, though _value keeps the change just made.
  if (!isVisible()) return;
  // Half a range never reaches the owner. If a start is chosen and an option is tapped before the
  // end is set, the start is dropped from _value and the option goes out alone.
  if (!(_value.loginTimeStart && _value.loginTimeEnd)) {
    _value.loginTimeStart.reset();
    _value.loginTimeEnd.reset();
  }
  redrawOptions();
  // The callback comes last, after the cells already match _value, so a refresh made from inside
  // it is not overwritten here.
  if (_options.onApply) _options.onApply(_value);
}

void DeviceListFilterListWidget::redrawOptions() {
  const QList<DeviceFilters>& groups = DeviceFilters::allFilterList();
  // Cells are updated in place, not rebuilt. The double bounds keep the indexes valid in both the
  // filter list and the cell lists.
  for (qsizetype g = 0; g < groups.size() && g < _cells.size(); ++g) {
    for (qsizetype i = 0; i < groups.at(g).items.size() && i < _cells.at(g).size(); ++i) {
      // The constructor puts nothing but OptionCell objects into _cells, which this cast depends
      // on.
      auto* cell = static_cast<OptionCell*>(_cells.at(g).at(i));
      cell->setSelected(isSelected(_value, groups.at(g).filterType, groups.at(g).items.at(i)));
    }
  }
}
