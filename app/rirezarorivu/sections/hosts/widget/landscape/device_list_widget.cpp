/*
 * Builds the frame of the device list once in the constructor and then brings it in line with the
 * view model in rebuild(), which runs on HostManagerVm::changed and at the end of setOptions().
 * The header, failure line, body and pager live as long as the widget and are shown or hidden as
 * needed. The table and the empty state are created and deleted inside the body, and at most one
 * of them is left after a rebuild. Button handlers look up their callbacks in _options when
 * clicked, so replaced options take effect without reconnecting.
 */
#include "device_list_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "device_list_column_widget.h"
#include "device_list_filter_list_widget.h"
#include "device_list_filter_widget.h"
#include "device_list_pager.h"
#include "device_list_services.h"
#include "device_list_show_type_icon_widget.h"
#include "device_list_style_widget.h"
#include "host_manager_vm.h"
#include "hover/pexa_icon_button.h"
#include "kit/kit_theme.h"
#include "device_list_filter_list_widget.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "stack_page/pexa_empty_widget.h"
#include "tooltip/kit_hover_tooltip.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The refresh glyph: an open ring with an arrow head, drawn (the icon font has none).
class RefreshGlyph final : public QWidget {
 public:
  RefreshGlyph() { setFixedSize(15, 15); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read on each paint instead of stored, so a repaint after a theme change picks up the new
    // colour.
    const QColor color = vn::kit::theme(this).text2;
    painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // ring starts at 60 degrees and sweeps 290, up to 350, which leaves a gap of 70 degrees; the
    // arrow head sits at the 60 degree end.
    painter.drawArc(QRectF(2, 2, 11, 11), 60 * 16, 290 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF({QPointF(9.5, 0.5), QPointF(13.5, 3.2), QPointF(9.2, 5.5)}));
  }
};

// The title cut with an ellipsis, shown whole in a tooltip when cut.
class TitleLabel final : public QLabel {
 public:
  explicit TitleLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(u"groupTitle"_s);
    // Titles are shown literally; with automatic format detection a name containing tags could be
    // rendered as rich text.
    setTextFormat(Qt::PlainText);
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    setFont(font);
    setMinimumWidth(0);
    // The text's own width must not hold the header open: Ignored lets the layout shrink the label
    // below it, and a text set by refit() then has no say in the width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  void setFullText(const QString& text) {
    _full = text;
    refit();
  }
  const QString& fullText() const { return _full; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    refit();
  }

 private:
  // Cuts from _full and not from the text on show, so widening the label brings the lost letters
  // back. It has to run after a change of either the text or the width.
  void refit() {
    const QString shown = fontMetrics().elidedText(_full, Qt::ElideRight, qMax(0, width()));
    QLabel::setText(shown);
    setToolTip(shown == _full ? QString() : _full);
  }
  QString _full;
};

}  // namespace

// Creates the lasting parts, then calls rebuild() directly, so visibility and title are right
// before the widget is first shown. The view model is kept by reference and must outlive the
// widget.
DeviceListWidget::DeviceListWidget(HostManagerVm& vm, Options options, QWidget* parent)
    : QWidget(parent), _vm(vm), _options(std::move(options)) {
  setObjectName(u"DeviceListWidget"_s);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _content = new QWidget(this);
  _content->setObjectName(u"deviceListContent"_s);
  outer->addWidget(_content);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(8, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QWidget(_content);
  header->setObjectName(u"deviceListHeader"_s);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(8, 4, 8, 4);
  headerRow->setSpacing(0);
  _title = new TitleLabel(header);
  headerRow->addWidget(_title, 1);
  _refresh = new PexaIconButton({.icon = new RefreshGlyph(),
                                 .size = 32,
                                 .hoverBgColor = vn::kit::theme(this).fill2,
                                 .onTap =
                                     [this] {
                                       // An unset callback makes the click do nothing; the same
                                       // holds for the other handlers here that call into
                                       // _options.
                                       if (_options.onRefresh) _options.onRefresh();
                                     }},
                                header);
  _refresh->setObjectName(u"refreshButton"_s);
  const QString refreshTip = getLocalizations(this).bindCreditRefresh();
  _refresh->setAccessibleName(refreshTip);
  new vn::kit::KitHoverTooltip(_refresh, {.message = refreshTip, .waitMs = 500});
  headerRow->addWidget(_refresh);
  // The filters given here are just the starting state, as rebuild() passes the current ones on.
  // Reset is handled by this widget itself, while apply goes out to the owner.
  _filter = new DeviceListFilterWidget({.filters = _options.filters,
                                        .filtersActive = _options.filtersActive,
                                        .onApply =
                                            [this](const DeviceListFilters& filters) {
                                              if (_options.onApplyFilters) _options.onApplyFilters(filters);
                                            },
                                        .onReset = [this] { resetFilters(); }},
                                       header);
  headerRow->addWidget(_filter);
  _columnButton = new DeviceListColumnWidget(
      [this] {
        if (_options.onColumnsChanged) _options.onColumnsChanged();
      },
      header);
  headerRow->addWidget(_columnButton);
  _showType = new DeviceListShowTypeIconWidget(DeviceListShowType::list, header);
  headerRow->addWidget(_showType);
  column->addWidget(header);

  // A failed load over a list kept from the last good one: the list stays usable, the line says
  // it may be out of date and offers the reload at once.
  _failureBar = new QWidget(_content);
  _failureBar->setObjectName(u"loadFailureBar"_s);
  auto* failureRow = new QHBoxLayout(_failureBar);
  failureRow->setContentsMargins(8, 2, 8, 6);
  failureRow->setSpacing(8);
  const AppLocalizations& failureTexts = getLocalizations(this);
  _failureText = new QLabel(failureTexts.loadFailedRetry(), _failureBar);
  _failureText->setObjectName(u"loadFailureText"_s);
  _failureRetry = new QPushButton(failureTexts.personalCreditReviewRetryBtn(), _failureBar);
  _failureRetry->setObjectName(u"loadFailureRetry"_s);
  _failureRetry->setFlat(true);
  _failureRetry->setCursor(Qt::PointingHandCursor);
  _failureRetry->setStyleSheet(u"QPushButton { border: none; padding: 0; color: #3773F5; }"_s);
  connect(_failureRetry, &QPushButton::clicked, this, [this] {
    if (_options.onRefresh) _options.onRefresh();
  });
  failureRow->addWidget(_failureText);
  failureRow->addWidget(_failureRetry);
  failureRow->addStretch(1);
  _failureBar->hide();
  column->addWidget(_failureBar);

  _body = new QWidget(_content);
  _body->setObjectName(u"deviceListBody"_s);
  _bodyLayout = new QVBoxLayout(_body);
  _bodyLayout->setContentsMargins(0, 0, 0, 0);
  _bodyLayout->setSpacing(0);
  // The body takes the height left over, which keeps the pager at the bottom edge.
  column->addWidget(_body, 1);

  _pager = new DeviceListPager(_vm, _content);
  column->addWidget(_pager);

  // Passing this as the context ends the connection when the widget is destroyed, so the lambda
  // cannot run on a dead frame.
  connect(&_vm, &HostManagerVm::changed, this, [this] { rebuild(); });
  rebuild();
  // After the first frame the lists are recomputed and told.
  QTimer::singleShot(0, this, [this] {
    _vm.updateShowHostList();
    _vm.updateCurrentPageRemotes();
  });
}

DeviceListWidget::~DeviceListWidget() = default;

// Replaces the whole set without merging: a field left at its default clears the earlier value.
// The view model's lists are recomputed first because rebuild() reads rows and page counts from
// them.
void DeviceListWidget::setOptions(Options options) {
  _options = std::move(options);
  _vm.handleShowHostList();
  _vm.handleCurrentPageRemotes();
  rebuild();
}

void DeviceListWidget::resetFilters() {
  // Held by value, so the view model and the filter panel get the same filters whatever the
  // setters change in between.
  const DeviceListFilters copy = _vm.pendingFilters();
  _vm.setFilters(copy);
  // The old page number counted pages of the previously filtered list, so it is dropped before the
  // list is recomputed.
  _vm.setCurrentPageReadOnly(1);
  _vm.updateShowHostList();
  if (_filter) _filter->refresh(copy);
}

// Distinguishes three states. Neither loaded nor failed hides the whole content; rows present show
// the table, with the failure line above it after a failed load; no rows show the empty state or
// the failure in its place.
void DeviceListWidget::rebuild() {
  // The calls below reach the view model and child widgets. A changed signal raised while they run
  // would come back here, and the flag drops it. Each way out must clear the flag, or later
  // changes would be ignored.
  if (_rebuilding) return;
  _rebuilding = true;
  const bool loaded = _vm.loaded;
  const bool failed = _vm.loadFailed;
  // A failed first load shows the content too, otherwise its retry button could not be reached.
  _content->setVisible(loaded || failed);
  if (!loaded && !failed) {
    _rebuilding = false;
    return;
  }
  const bool empty = _options.groupIsEmpty;
  const bool history = _options.isHistory;
  const bool fastcode = _options.isFastcode;
  // TitleLabel is local to these sources, so the member is a plain QLabel; the cast holds because
  // the constructor assigns nothing else to it.
  static_cast<TitleLabel*>(_title)->setFullText(_options.title);
  _refresh->setVisible(!(empty && _options.subGroupShown));
  // For a history group with hosts this hides the filter and the show type button but keeps the
  // column button; for a fastcode group with hosts all three are hidden.
  _filter->setVisible(!empty && !fastcode && !history);
  _filter->setFilters(_options.filters, _options.filtersActive);
  _columnButton->setVisible(!empty && !fastcode);
  _showType->setVisible(!empty && !history && !fastcode);

  // A page beyond the count (the list shrank) becomes the last page.
  const int pages = _vm.getPages();
  // On page 5 with 3 pages left, the page becomes 3. With no pages at all the number is left
  // alone, so 0 is not set here.
  if (_vm.currentPage() > 0 && pages > 0 && _vm.currentPage() > pages) _vm.setCurrentPageReadOnly(pages);

  // A null list counts as no rows, the same as an empty one.
  const bool rows = _vm.currentGroupHostList() && !_vm.currentGroupHostList()->isEmpty();
  _failureBar->setVisible(failed && rows);
  // Overrides the rule above for an empty sub group: after a failed load with nothing to show, the
  // reload must stay reachable.
  if (failed && !rows) _refresh->setVisible(true);
  if (rows) {
    DeviceListStyleWidget::Options table;
    table.onTap = _options.onTap;
    table.secondTapHost = _options.secondTapHost;
    table.onSecondaryTap = _options.onSecondaryTap;
    table.onDoubleTap = _options.onDoubleTap;
    table.columns = _options.columns;
    table.isFastcode = fastcode;
    table.bottomInset = history ? kHistoryInset : 0;
    table.addToList = _options.addToList;
    table.homeNotifier = _options.homeNotifier;
    table.hostMgr = _options.hostMgr;
    // The empty state goes before the table is added, since both would otherwise share the body's
    // height with equal stretch.
    if (_empty) {
      delete _empty;
      _empty = nullptr;
    }
    if (!_table) {
      _table = new DeviceListStyleWidget(_vm, std::move(table), _body);
      _bodyLayout->addWidget(_table, 1);
    } else {
      // An existing table is fed and not recreated, so its highlight and tap memory survive the
      // rebuild.
      _table->setOptions(std::move(table));
    }
  } else {
    // The table goes with its highlight and tap memory; selection stays in the view model.
    delete _table;
    _table = nullptr;
    // Text and button action are fixed when the empty state is created, so a change between
    // failure and plain emptiness needs a new one. The same kind is kept as it is.
    if (_empty && _emptyIsFailure != failed) {
      delete _empty;
      _empty = nullptr;
    }
    if (!_empty) {
      const AppLocalizations& texts = getLocalizations(this);
      // Nothing to keep from a last good load: the failure takes the empty state's place.
      _empty = failed ? new PexaEmptyWidget({.type = PexaEmptyType::operation,
                                              .text = texts.loadFailedRetry(),
                                              .buttonText = texts.personalCreditReviewRetryBtn(),
                                              .onTap =
                                                  [this] {
                                                    if (_options.onRefresh) _options.onRefresh();
                                                  }},
                                             _body)
                      : new PexaEmptyWidget({.type = PexaEmptyType::operation,
                                              .text = texts.groupHostIsEmpty(),
                                              .buttonText = texts.howToRemoteControl(),
                                              .onTap = [] { DeviceListServices::instance().openRemoteControlHelp(); }},
                                             _body);
      _emptyIsFailure = failed;
      _empty->setObjectName(u"emptyState"_s);
      _empty->setContentsMargins(0, 0, 0, kEmptyBottom);
      _bodyLayout->addWidget(_empty, 1);
    }
  }

  // The threshold is compared with the size of the shown host list, not with the rows of the
  // current page.
  _pager->setVisible(!history && _vm.showHostList().size() >= DeviceListPager::kThreshold);
  _pager->refresh();
  _rebuilding = false;
}
