/*
 * Lets the user pick which optional columns the host table shows. The header button opens a pop-up
 * list of columns, and a toggle there writes the ticked names as one comma-separated text through
 * DeviceListServices, reads it back, redraws the entries and then runs the callback handed to the
 * button. loadDeviceListColumns reads the same text and turns it into column values for the table.
 * Menu and table therefore share that stored text, and the order of its names becomes the order of
 * the columns.
 */
#include "device_list_column_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "device_list_services.h"
#include "hover/pexa_hover_container.h"
#include "hover/pexa_icon_button.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "tooltip/kit_hover_tooltip.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The pop-up frame the menu manager draws around a custom body.
constexpr int kPopMenuFrame = 16 + 2;

// The column glyph: three upright bars under a header line, drawn (the icon font has none).
class ColumnGlyph final : public QWidget {
 public:
  explicit ColumnGlyph(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(15, 15); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(vn::kit::theme(this).text2, 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 12, 12), 2, 2);
    // The frame spans 1.5 to 13.5, so lines at 5.5 and 9.5 cut it into three bars of 4 px each.
    painter.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 13.5));
    painter.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 13.5));
  }
};

}  // namespace

QList<DeviceColumnType> deviceListColumnsOf(const QString& stored) {
  QList<DeviceColumnType> columns{DeviceColumnType::name};
  const QList<DeviceColumnType> offered = DeviceColumnTypeUtils::configColumnTypeList();
  for (const QString& part : stored.split(u',', Qt::SkipEmptyParts)) {
    const std::optional<DeviceColumnType> column = DeviceColumnTypeExt::fromMemberName(part);
    // A part that matches no column gives no value and is dropped. The list already starts with
    // the name column, so the last test also keeps a stored "name" from adding it twice. If memo
    // is offered, "memo,,memo" gives name and memo.
    if (column && offered.contains(*column) && !columns.contains(*column)) columns.append(*column);
  }
  return columns;
}

QCoro::Task<QList<DeviceColumnType>> loadDeviceListColumns() {
  DeviceListServices& services = DeviceListServices::instance();
  std::optional<QString> stored = co_await services.hostListColumns();
  // Absent and empty are different cases: an empty text means that every optional column was
  // unticked and yields the name column alone, while only an absent text is replaced by the
  // default.
  if (!stored) {
    stored = DeviceColumnTypeExt::memberName(DeviceColumnType::memo) + u',' +
             DeviceColumnTypeExt::memberName(DeviceColumnType::operate);
    services.setHostListColumns(*stored);
  }
  co_return deviceListColumnsOf(*stored);
}

DeviceListColumnWidget::DeviceListColumnWidget(std::function<void()> onColumnsChanged, QWidget* parent)
    : QWidget(parent), _onColumnsChanged(std::move(onColumnsChanged)) {
  setObjectName(u"DeviceListColumnWidget"_s);
  setFixedSize(kSize, kSize);
  _button = new PexaIconButton({.icon = new ColumnGlyph(),
                                .size = kSize,
                                .hoverBgColor = vn::kit::theme(this).fill2,
                                .onTap = [this] { openMenu(); }},
                               this);
  const QString tip = getLocalizations(this).columnSettings();
  _button->setAccessibleName(tip);
  new vn::kit::KitHoverTooltip(_button, {.message = tip, .waitMs = 500});
}

DeviceListColumnWidget::~DeviceListColumnWidget() = default;

QSize DeviceListColumnWidget::sizeHint() const { return {kSize, kSize}; }

void DeviceListColumnWidget::openMenu() {
  DeviceListServices::instance().track(u"导航_设备"_s, u"设备列表_列设置"_s);
  // The menu body gets its own copy of the callback, so the factory below holds no pointer back to
  // this button.
  std::function<void()> changed = _onColumnsChanged;
  // The whole list is passed as one item of 262 - 18 = 244 px, which together with the frame makes
  // up kMenuHeight.
  PexaPopMenuMgr::showMenu(this, _button,
                           PexaPopMenuShowOptions<>{
                               .menuWidget = [changed](QWidget* parent) -> QWidget* {
                                 return new DeviceListColumnListWidget(changed, parent);
                               },
                               .delayMs = kMenuDelayMs,
                               .itemHeight = kMenuHeight - kPopMenuFrame,
                               .maxShowCount = 1,
                               .name = u"deviceListColumnMenu"_s,
                               .popMenuWidth = kMenuWidth,
                               .position = PopMenuPosition::leftBottom,
                           });
}

DeviceListColumnListWidget::DeviceListColumnListWidget(std::function<void()> onColumnsChanged, QWidget* parent)
    : QWidget(parent), _onColumnsChanged(std::move(onColumnsChanged)) {
  setObjectName(u"DeviceListColumnListWidget"_s);
  const bool groups = DeviceListServices::instance().isSupportGroupManage();
  for (DeviceColumnType column : DeviceColumnTypeUtils::configColumnTypeList()) {
    // Group support is read once, here, so a change of it shows only in a menu built later.
    if (column == DeviceColumnType::group && !groups) continue;
    _entries.append(column);
  }
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(scroll);
  _column = new QVBoxLayout(content);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  scroll->setWidget(content);
  // QScrollArea::setWidget switches the content's background fill on, so it has to be switched off
  // after that call; done earlier, it would be undone.
  content->setAutoFillBackground(false);
  outer->addWidget(scroll);
  // Shows the entries unticked straight away; load adds the ticks once the stored text has
  // arrived. Both _entries and _column must be set by now.
  redraw();
  // The returned task is dropped on purpose: a QCoro task starts at once and carries on without
  // being awaited.
  load();
}

DeviceListColumnListWidget::~DeviceListColumnListWidget() = default;

// _entryWidgets runs parallel to _entries, so one index serves both. A column that is not offered
// gives null, and a returned widget is good only until the next redraw replaces it.
QWidget* DeviceListColumnListWidget::entryWidget(DeviceColumnType column) const {
  const qsizetype index = _entries.indexOf(column);
  return index < 0 || index >= _entryWidgets.size() ? nullptr : _entryWidgets.at(index);
}

QCoro::Task<> DeviceListColumnListWidget::load() {
  QPointer<DeviceListColumnListWidget> self(this);
  QStringList copy = _tickedList;
  const std::optional<QString> stored = co_await DeviceListServices::instance().hostListColumns();
  // The menu may have been closed and destroyed while the read was pending, so no member may be
  // touched before this check.
  if (!self) co_return;
  if (stored) {
    // Stored names are merged into the ticked ones, not swapped for them: with memo ticked and
    // "memo,operate" stored, the result is memo, operate. Nothing stored leaves the list as it
    // was.
    for (const QString& part : stored->split(u',')) {
      if (!copy.contains(part)) copy.append(part);
    }
  }
  // An empty stored text splits into one empty part; it names no column.
  copy.removeAll(QString());
  _tickedList = copy;
  redraw();
}

void DeviceListColumnListWidget::toggle(DeviceColumnType column) {
  const QString name = DeviceColumnTypeExt::memberName(column);
  const QString title = DeviceColumnTypeExt::columnName(column, getLocalizations(this));
  DeviceListServices& services = DeviceListServices::instance();
  if (_tickedList.contains(name)) {
    services.track(u"设备列表_列设置"_s, title, u"取消"_s);
    _tickedList.removeAll(name);
  } else {
    services.track(u"设备列表_列设置"_s, title, u"选中"_s);
    _tickedList.append(name);
  }
  // The full list is written, so a column ticked again after being unticked moves to the end.
  services.setHostListColumns(_tickedList.join(u','));
  QPointer<DeviceListColumnListWidget> self(this);
  std::function<void()> changed = _onColumnsChanged;
  // Pointer and callback are passed as parameters, not captured: a coroutine frame keeps its
  // parameters, whereas captures would vanish with this temporary lambda at the first suspension.
  // The callback runs after the reload, even when the menu has gone by then.
  [](QPointer<DeviceListColumnListWidget> self, std::function<void()> changed) -> QCoro::Task<> {
    if (self) co_await self->load();
    if (changed) changed();
  }(self, changed);
}

void DeviceListColumnListWidget::redraw() {
  // Deletion is deferred because redraw can run inside the tap handler of one of these entries,
  // when the read completes without waiting.
  for (QWidget* entry : std::as_const(_entryWidgets)) entry->deleteLater();
  _entryWidgets.clear();
  while (QLayoutItem* item = _column->takeAt(0)) delete item;
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  for (DeviceColumnType column : std::as_const(_entries)) {
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const bool ticked = _tickedList.contains(DeviceColumnTypeExt::memberName(column));
    auto* box = new PexaCheckbox({.value = ticked, .onChanged = [this, column] { toggle(column); }}, row);
    box->setObjectName(u"checkbox"_s);
    line->addWidget(box);
    auto* title = new QLabel(DeviceColumnTypeExt::columnName(column, texts), row);
    title->setObjectName(u"title"_s);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, colors.text1);
    title->setPalette(palette);
    // Lets clicks on the text fall through to the entry, whose onTap toggles the column.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(title, 1);
    auto* entry = new PexaHoverContainer({.decoration = {.radius = 4},
                                          .hoverColor = colors.primaryLight,
                                          .child = row,
                                          .padding = QMargins(12, 0, 12, 0),
                                          .height = kEntryHeight,
                                          .onTap = [this, column] { toggle(column); }},
                                         _column->parentWidget());
    entry->setObjectName(DeviceColumnTypeExt::memberName(column));
    entry->setProperty("ticked", ticked);
    _column->addWidget(entry);
    _entryWidgets.append(entry);
  }
  // Takes up the spare height so the entries stay at the top; the next redraw removes it along
  // with the other layout items.
  _column->addStretch(1);
}
