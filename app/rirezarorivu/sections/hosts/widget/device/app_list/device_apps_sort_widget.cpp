/*
 * Draws a host's full app list as a header plus either a search field with scrollable rows or a
 * no-data view. build lays out the whole panel, while typing goes through rebuildRows alone, which
 * refills the rows layout from the filtered host list. The search box outlives a redraw:
 * detachKept takes it out of the layout and build puts it back, whereas the row and empty-view
 * pointers are renewed each time. Row actions go to quick_app_actions together with the host the
 * row was made for.
 */
#include "device_apps_sort_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_list_item_widget.h"
#include "app_localizations.h"
#include "device_app_second_tap_widget.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "input/input_size.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "pexa_theme_function.h"
#include "quick_app_actions.h"
#include "stack_page/pexa_empty_widget.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The header's arrow: 32 square, the glyph at 22 drawn 9 left of its slot.
class HeaderArrow final : public QWidget {
 public:
  HeaderArrow(int glyph, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _glyph(glyph), _onTap(std::move(onTap)) {
    setObjectName(u"appsHeaderArrow"_s);
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
  }
  int glyph() const { return _glyph; }

 protected:
  // Accepting the press keeps it from travelling on to the parent and makes this widget the one
  // that gets the release.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    // The release must land inside the square, so pressing and then dragging off cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // 5 - 9 puts the glyph's box at -4 to 18 across and 5 to 27 down; whatever falls left of 0 is
    // clipped by the widget.
    PexaIconFonts::paint(painter, QRectF(5 - 9, 5, 22, 22), PexaIconData(_glyph), PexaThemeFunction::theme(this).text1);
  }

 private:
  int _glyph;
  std::function<void()> _onTap;
};

PexaEmptyWidget* noData(QWidget* parent) {
  auto* empty = new PexaEmptyWidget({.type = PexaEmptyType::plain, .text = getLocalizations(parent).noDataAvailable()},
                                    parent);
  empty->setObjectName(u"appsNoData"_s);
  return empty;
}

}  // namespace

DeviceAppsSortWidget::DeviceAppsSortWidget(Options options, QWidget* parent)
    : AppListPanel(options.host, u"DeviceAppsSortWidget"_s, parent), _options(std::move(options)) {
  // A virtual call made by the base constructor would not reach this class's build, so the first
  // redraw has to wait for this body.
  redraw();
}

DeviceAppsSortWidget::~DeviceAppsSortWidget() {
  // Not in the layout between redraws only; owned by this widget either way.
  _searchBox = nullptr;
}

void DeviceAppsSortWidget::setHost(std::shared_ptr<VNHost> host) {
  // Worked out before _host is replaced. A missing host on either side counts as another id, so
  // going from none to a host loads its list, while a new object with the same remote id only
  // redraws.
  const bool otherId = !_host || !host || host->remoteId() != _host->remoteId();
  _host = std::move(host);
  _options.host = _host;
  redraw();
  if (otherId) _loadApps(!_options.lazyReload);
}

PexaInput* DeviceAppsSortWidget::searchField() const {
  // isVisibleTo asks whether the box would show if this panel did, so the answer does not depend
  // on the panel being on screen. The box is hidden, not deleted, when a host has no apps, hence
  // the test beyond null.
  return _searchBox && _searchBox->isVisibleTo(const_cast<DeviceAppsSortWidget*>(this)) ? _search : nullptr;
}

QList<AppListItemWidget*> DeviceAppsSortWidget::rows() const {
  // The rows sit inside second-tap wrappers; findChildren searches recursively and still finds
  // them.
  return _rowsArea ? _rowsArea->findChildren<AppListItemWidget*>() : QList<AppListItemWidget*>();
}

void DeviceAppsSortWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), PexaThemeFunction::theme(this).bg2);
}

void DeviceAppsSortWidget::detachKept(QVBoxLayout* layout) {
  if (_searchBox) {
    // Leaves the box a child of this panel with its typed text; only its place in the layout goes.
    layout->removeWidget(_searchBox);
  }
}

QList<VNHostQuickApp> DeviceAppsSortWidget::filtered() const {
  QList<VNHostQuickApp> apps = _host ? _host->quickAppList() : QList<VNHostQuickApp>();
  if (_searchText.isEmpty()) return apps;
  QList<VNHostQuickApp> matching;
  for (const VNHostQuickApp& app : apps) {
    // A case-sensitive substring match: "ig" finds "Figma", "fig" does not. An app without a name
    // compares as empty text and drops out as soon as anything is searched for.
    if (app.appName.value_or(QString()).contains(_searchText, Qt::CaseSensitive)) matching.append(app);
  }
  return matching;
}

void DeviceAppsSortWidget::build(QVBoxLayout* layout) {
  // Cleared first because the early return for a host without apps sets no rows: rebuildRows and
  // rows() then see null rather than widgets of the previous pass.
  _rowsArea = nullptr;
  _rowsLayout = nullptr;
  _empty = nullptr;
  layout->setContentsMargins(0, 0, 0, 0);
  const AppLocalizations& texts = getLocalizations(this);

  auto* header = new QWidget(this);
  header->setObjectName(u"appsHeader"_s);
  header->setFixedHeight(kHeaderHeight);
  auto* line = new QHBoxLayout(header);
  line->setContentsMargins(16, 0, 16, 0);
  line->setSpacing(0);
  const QPointer<DeviceAppsSortWidget> self(this);
  _back = new HeaderArrow(_options.showBackArrow ? kBackGlyph : kRightGlyph,
                          [self] {
                            if (self && self->_options.onBack) self->_options.onBack();
                          },
                          header);
  line->addWidget(_back);
  auto* title = new QLabel(texts.allApps(), header);
  title->setObjectName(u"appsTitle"_s);
  QFont font = title->font();
  font.setPixelSize(14);
  font.setWeight(QFont::Medium);
  title->setFont(font);
  line->addWidget(title, 1);
  layout->addWidget(header);

  // Decided on the unfiltered list. A host with no apps loses the search field, while a search
  // without matches keeps it and gets its no-data view from rebuildRows.
  if (!_host || _host->quickAppList().isEmpty()) {
    if (_searchBox) _searchBox->hide();
    _empty = noData(this);
    layout->addWidget(_empty, 1);
    return;
  }
  // Made on the first build that has apps, then reused. _searchText stays with it, so the filter
  // remains in force after a redraw or a change of host.
  if (!_searchBox) {
    _searchBox = new QWidget(this);
    _searchBox->setObjectName(u"appsSearchBox"_s);
    auto* box = new QHBoxLayout(_searchBox);
    box->setContentsMargins(16, 8, 16, 8);
    PexaInput::Options search;
    search.prefix = new GlyphIcon({.icon = PexaIconData(kSearchGlyph), .size = 16,
                                   .themeColor = [](const PexaThemeExtension& theme) { return theme.text3; }});
    search.placeholder = texts.searchApp();
    search.size = InputSize::middle;
    search.onChanged = [self](const QString& text) {
      if (!self) return;
      // Trimmed for matching only; surrounding spaces do not narrow the list.
      self->_searchText = text.trimmed();
      self->rebuildRows();
    };
    _search = new PexaInput(std::move(search), _searchBox);
    _search->setObjectName(u"appsSearch"_s);
    box->addWidget(_search);
  }
  layout->addWidget(_searchBox);
  _searchBox->show();

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(u"appsScroll"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  _rowsArea = new QWidget(scroll);
  _rowsArea->setObjectName(u"appsRows"_s);
  _rowsLayout = new QVBoxLayout(_rowsArea);
  _rowsLayout->setContentsMargins(16, 0, 16, 12);
  _rowsLayout->setSpacing(8);
  // QScrollArea expects the widget to have its layout before it is handed over, so the rows layout
  // is created above.
  scroll->setWidget(_rowsArea);
  layout->addWidget(scroll, 1);
  rebuildRows();
}

void DeviceAppsSortWidget::rebuildRows() {
  // While the no-data view stands in for the whole list there is no rows layout to fill.
  if (!_rowsLayout) return;
  while (QLayoutItem* item = _rowsLayout->takeAt(0)) {
    // takeAt gives up the layout item but leaves its widget alive, so both are deleted. Spacing
    // and stretch items have no widget, and deleting null does nothing.
    delete item->widget();
    delete item;
  }
  _empty = nullptr;
  const QList<VNHostQuickApp> apps = filtered();
  if (apps.isEmpty()) {
    // 156 below the field, whose box keeps 8 under it.
    _rowsLayout->addSpacing(kEmptyTop - 8);
    _empty = noData(_rowsArea);
    _rowsLayout->addWidget(_empty);
    _rowsLayout->addStretch(1);
    return;
  }
  const QPointer<DeviceAppsSortWidget> self(this);
  // The callbacks share ownership of this host, so a row acts on the host it was drawn for even
  // after setHost has replaced _host.
  const std::shared_ptr<VNHost> host = _host;
  for (const VNHostQuickApp& app : apps) {
    auto* row = new AppListItemWidget({.app = app,
                                       .onTap = [self, host](const VNHostQuickApp& tapped) {
                                         if (self) quick_app_actions::openApp(self, host, tapped);
                                       },
                                       .onPin = [host](const VNHostQuickApp& pinned) {
                                         quick_app_actions::toggleTopFromList(host, pinned);
                                       }},
                                      nullptr);
    // The row was made without a parent; the wrapper's layout adopts it, so deleting the wrapper
    // frees both.
    _rowsLayout->addWidget(new DeviceAppSecondTapWidget(row, app, host, _rowsArea));
  }
  // Takes the leftover height, so a few rows stay together at the top instead of spreading out.
  _rowsLayout->addStretch(1);
}
