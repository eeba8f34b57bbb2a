/*
 * Lists search hits in titled sections of rows and keeps one place in them highlighted, moved by
 * the pointer or by key releases. Both inputs change the stored place and then rebuild, which
 * writes it into the hits' hover flags and has the rows restyle themselves; widgets are remade
 * when the counts or view-all buttons no longer match. A new search reuses the rows if their shape
 * fits. Opening a hit is a coroutine that can outlast the page, so a shared flag, cleared by
 * showTab and the destructor, tells it when to stop touching the page.
 */
#include "result_all_page.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "group_item_model.h"
#include "host_manager_vm.h"
#include "kit/kit_theme.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "search_page_services.h"
#include "search_provider.h"
#include "shell_events.h"
#include "text_highlight.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A hit without a host passes on hover, connectable and online alone; a host that is not a desktop
// must also carry fcStateInfo.
bool showsConnect(const SearchHostModel& hit) {
  if (!hit.isHover || !hit.canConnect || !hit.isOnline) return false;
  return !hit.host || hit.host->desktop() || hit.host->fcStateInfo.has_value();
}

// One hit: icon, marked text and, on a highlighted online host, the remote-desktop button.
class ResultRow final : public QWidget {
 public:
  ResultRow(ResultAllPage& page, SearchProvider& provider, int section, int row, SearchHostModelPtr hit, QWidget* parent)
      : QWidget(parent), _page(page), _provider(provider), _section(section), _row(row), _hit(std::move(hit)) {
    setObjectName(u"searchResultRow"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    if (_hit->showIcon) {
      _icon = new QLabel(this);
      _icon->setObjectName(u"searchResultIcon"_s);
      _icon->setFixedSize(16, 16);
      _icon->setAlignment(Qt::AlignCenter);
      QFont f(PexaIconData::pexaIconFamily());
      f.setPixelSize(14);
      _icon->setFont(f);
      fillIcon();
      layout->addWidget(_icon);
      layout->addSpacing(4);
    }
    // Holds the text's place between icon and button: apply() creates the text on its first run,
    // when the button already exists.
    _textSlot = new QHBoxLayout();
    _textSlot->setContentsMargins(0, 0, 0, 0);
    _textSlot->setAlignment(Qt::AlignVCenter);
    layout->addLayout(_textSlot);
    layout->addStretch(1);
    _button = new QPushButton(getLocalizations(this).remoteDesktop(), this);
    _button->setObjectName(u"searchResultConnect"_s);
    // A click must not move the keyboard focus to the button, since Enter handling in _dealHover()
    // asks where the focus is.
    _button->setFocusPolicy(Qt::NoFocus);
    _button->setMaximumWidth(150);
    _button->setCursor(Qt::PointingHandCursor);
    QFont bf = _button->font();
    bf.setPixelSize(12);
    _button->setFont(bf);
    _button->setFixedHeight(24);
    connect(_button, &QPushButton::clicked, this, [this] {
      if (SearchPageServices::hooks().track)
        SearchPageServices::hooks().track(u"顶部搜索"_s, u"设备搜索结果_远程桌面"_s, {});
      // The coroutine starts at once and runs on after its task handle is dropped, so the click
      // does not wait for the checks.
      QCoro::Task<> opening = _page._clickRowEvent(_hit, ClickType::toConnect);
      Q_UNUSED(opening);
    });
    layout->addWidget(_button);
    if (_hit->honverStyle == HonverStyle::allHand) setCursor(Qt::PointingHandCursor);
    // Must come last: apply() uses the button and fills the text slot.
    apply();
  }

  // Whether `hit` can be shown by this row as it is built (the same icon slot and pointer).
  bool canTake(const SearchHostModel& hit) const {
    // The icon slot and the cursor are fixed in the constructor and setHit() changes neither, so a
    // hit that differs in one of them needs a new row.
    return hit.showIcon == _hit->showIcon && hit.honverStyle == _hit->honverStyle;
  }
  // Refreshes the icon but only marks the text as stale: the caller has to run apply() afterwards,
  // as showTab() does through applyRows(), or the old text, height and button stay. Passing the
  // same pointer changes nothing.
  void setHit(SearchHostModelPtr hit) {
    if (hit == _hit) return;
    _hit = std::move(hit);
    _textStale = true;
    if (_icon != nullptr) fillIcon();
  }

  void apply() {
    const bool hover = _hit->isHover;
    // A highlighted offline hit keeps its ordinary height, as it gets no connect button to make
    // room for.
    setFixedHeight(int(hover && _hit->isOnline ? _hit->hoverRowHeight : _hit->rowHeight));
    const bool button = showsConnect(*_hit);
    _button->setVisible(button);
    // apply() runs for each row on every rebuild, so the text is redone just for its first run, a
    // flipped highlight or a swapped hit.
    if (_text == nullptr || _textHover != hover || _textStale) {
      TextHighlight::Options o;
      o.highlightStyle = hover ? _hit->honverLightTextStyle : _hit->ordinaryHlStyle;
      o.hitList = _hit->highlight;
      o.hit = _hit;
      o.keyword = _provider.searchText();
      // With textHand the marked text opens the hit by itself; without it no handler is set here
      // and the row's mouse release does the opening.
      if (_hit->honverStyle == HonverStyle::textHand) {
        o.onOpen = [this](const SearchHostModelPtr& hit) {
          QCoro::Task<> opening = _page._clickRowEvent(hit, ClickType::toDetail);
          Q_UNUSED(opening);
        };
      }
      if (_text == nullptr) {
        _text = new TextHighlight(std::move(o), this);
        _text->setObjectName(u"searchResultText"_s);
        _textSlot->addWidget(_text);
      } else {
        _text->setOptions(std::move(o));
      }
      // The row reads as its text to screen readers (the marked runs are drawn).
      setAccessibleName(_text->plainText());
      _textHover = hover;
      _textStale = false;
    }
    // Set on each run, outside the block above, because the button can come or go without the text
    // being redone, for example when a highlighted host goes offline.
    _text->setMaximumWidth(button ? ResultAllPage::kButtonTextWidth : ResultAllPage::kTextWidth);
    // The background is drawn again only when its colour changed: the other parts repaint
    // themselves when they change.
    const QColor fill = background();
    if (fill != _painted) {
      _painted = fill;
      update();
    }
  }
  TextHighlight* text() const { return _text; }

 private:
  void fillIcon() {
    // A reused row may still show the last hit's glyph, so a hit without an icon has to clear it.
    if (!_hit->iconData) {
      _icon->clear();
      return;
    }
    const char32_t glyph = char32_t(*_hit->iconData);
    // Converted from UCS-4 because a code point above 0xFFFF takes two QChars; casting it to one
    // would cut it off.
    _icon->setText(QString::fromUcs4(&glyph, 1));
    QPalette pal = _icon->palette();
    pal.setColor(QPalette::WindowText, _hit->iconColor);
    _icon->setPalette(pal);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 8, 8);
    // Records the colour really drawn, also when Qt asked for the repaint, so that apply()
    // compares against what is on screen.
    _painted = background();
    p.fillPath(path, _painted);
  }
  QColor background() const {
    if (!_hit->isHover || !_hit->hoverColor.isValid()) return palette().color(QPalette::Base);
    // The row's hover colour is the light look's selection blue; the dark look has its own, under
    // which the row's light texts stay readable.
    const PexaThemeExtension& colors = vn::kit::theme(this);
    return colors.primaryLight.isValid() ? colors.primaryLight : _hit->hoverColor;
  }
  void enterEvent(QEnterEvent*) override { _page.hoverRow(_section, _row); }
  void leaveEvent(QEvent*) override {
    _hit->isHover = false;
    _page.rebuild();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    // A click anywhere on the row opens the hit, an offline host's row (which offers no button)
    // included; a click on a host hit's marked text is taken by the text itself and ends there.
    QCoro::Task<> opening = _page._clickRowEvent(_page.honverModel(), ClickType::toDetail);
    Q_UNUSED(opening);
  }

 private:
  ResultAllPage& _page;
  SearchProvider& _provider;
  // The row's place in the page's lists, fixed for its life. It stays right because the page keeps
  // its widgets only while the row counts of all sections match.
  int _section;
  int _row;
  SearchHostModelPtr _hit;
  QHBoxLayout* _textSlot = nullptr;
  TextHighlight* _text = nullptr;
  bool _textHover = false;
  bool _textStale = false;
  // Starts invalid, so the first apply() sees a difference and requests a paint.
  QColor _painted;
  QLabel* _icon = nullptr;
  QPushButton* _button = nullptr;
};

}  // namespace

// `first` is the hit that counts as current until the pointer or a key picks another. The scroll
// area and its animation must exist before buildRows(), which fills the one and reads its
// viewport.
ResultAllPage::ResultAllPage(SearchProvider& provider, const TabModel& tab, SearchHostModelPtr first,
                             std::function<void()> close, QWidget* parent)
    : QWidget(parent), _provider(provider), _tab(tab), _closeCallback(std::move(close)), _honverModel(std::move(first)) {
  setObjectName(u"resultAllPage"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(u"resultAllScroll"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setBackgroundRole(QPalette::Base);
  _scroll->viewport()->setAutoFillBackground(true);
  layout->addWidget(_scroll);
  _animation = new QPropertyAnimation(_scroll->verticalScrollBar(), "value", this);
  _animation->setDuration(200);
  _animation->setEasingCurve(QEasingCurve::InOutCubic);
  buildRows();
  listenToKeys();
}

void ResultAllPage::listenToKeys() {
  // The old registration goes before the new one is taken, so the page does not hold two handlers
  // that would each move the highlight for one key.
  _keys.reset();
  _keys = HardwareKeyboard::instance().addHandler([this](const KeyReleaseEvent& e) {
    if (!isVisible()) return;
    // This changes only the stored place and scroll state; the rebuild after it makes the move
    // visible.
    _dealHover(e);
    rebuild();
  });
}

// Stricter than the test in rebuild(): besides equal counts and view-all buttons, each row must be
// able to take its new hit. Sections of 3 and 2 hits fit widgets of 3 and 2; 3 and 1 do not.
bool ResultAllPage::rowsFit() const {
  const QList<SectionModelPtr> list = sections();
  if (list.size() != _rows.size()) return false;
  for (int s = 0; s < list.size(); ++s) {
    const auto& shown = list.at(s)->shownHosts;
    if (shown.size() != _rows.at(s).size() || (_viewAll.at(s) != nullptr) != list.at(s)->hasMore) return false;
    for (int r = 0; r < shown.size(); ++r) {
      if (!static_cast<ResultRow*>(_rows.at(s).at(r))->canTake(*shown.at(r))) return false;
    }
  }
  return true;
}

void ResultAllPage::showTab(const TabModel& tab, SearchHostModelPtr first) {
  // Openings still waiting on the last search's page end as they would had it gone.
  *_alive = false;
  // A new flag rather than the old one set back to true: waiting openings share the old one and
  // would come to life again.
  _alive = std::make_shared<bool>(true);
  // A scroll still running would go on writing to the bar and undo the reset to 0 below.
  _animation->stop();
  _tab = tab;
  _location = {};
  _honverModel = std::move(first);
  _firstVisibleIndex = 0;
  _scrollerIndex = 0;
  _allHostCount = 0;
  _scrollTarget = 0;
  listenToKeys();
  // buildRows() ends in applyRows(), so this path can return early; the reuse path below has to
  // swap titles and hits first and then call it.
  if (!rowsFit()) {
    buildRows();
    _scroll->verticalScrollBar()->setValue(0);
    return;
  }
  const AppLocalizations& texts = getLocalizations(this);
  const QList<SectionModelPtr> list = sections();
  for (int s = 0; s < list.size(); ++s) {
    _titles.at(s)->setText(list.at(s)->title ? list.at(s)->title(texts) : QString());
    for (int r = 0; r < _rows.at(s).size(); ++r)
      static_cast<ResultRow*>(_rows.at(s).at(r))->setHit(list.at(s)->shownHosts.at(r));
  }
  _scroll->verticalScrollBar()->setValue(0);
  applyRows();
}

// Openings that still wait hold their own share of the flag, so they can read it after the page is
// gone.
ResultAllPage::~ResultAllPage() {
  *_alive = false;
  _keys.reset();
}

// The list is a copy but its sections are shared, so changes made through it reach the tab's own
// hits. A tab without sections gives an empty list.
QList<SectionModelPtr> ResultAllPage::sections() const { return _tab.sections.value_or(QList<SectionModelPtr>{}); }

// QList::value() returns a default for an index out of range, so an unknown section or row gives
// null.
QWidget* ResultAllPage::rowWidget(int section, int row) const { return _rows.value(section).value(row); }

QWidget* ResultAllPage::viewAllButton(int section) const { return _viewAll.value(section); }

void ResultAllPage::buildRows() {
  if (_content != nullptr) _content->deleteLater();
  _content = new QWidget();
  _content->setObjectName(u"resultAllContent"_s);
  _content->setBackgroundRole(QPalette::Base);
  _content->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 12, 0);
  column->setSpacing(0);
  _rows.clear();
  _viewAll.clear();
  _titles.clear();
  const AppLocalizations& texts = getLocalizations(this);
  const QList<SectionModelPtr> list = sections();
  for (int s = 0; s < list.size(); ++s) {
    const SectionModelPtr& section = list.at(s);
    if (s > 0) column->addSpacing(16);
    auto* title = new QLabel(section->title ? section->title(texts) : QString(), _content);
    title->setObjectName(u"resultSectionTitle"_s);
    QFont f = title->font();
    f.setPixelSize(12);
    title->setFont(f);
    title->setFixedHeight(28);
    title->setContentsMargins(8, 0, 0, 0);
    column->addWidget(title);
    _titles.append(title);
    QList<QWidget*> rows;
    for (int r = 0; r < section->shownHosts.size(); ++r) {
      auto* row = new ResultRow(*this, _provider, s, r, section->shownHosts.at(r), _content);
      rows.append(row);
      column->addWidget(row);
    }
    _rows.append(rows);
    QPushButton* more = nullptr;
    if (section->hasMore) {
      more = new QPushButton(texts.viewAll(), _content);
      more->setObjectName(u"resultViewAll"_s);
      more->setFlat(true);
      more->setFocusPolicy(Qt::NoFocus);
      more->setCursor(Qt::PointingHandCursor);
      QFont mf = more->font();
      mf.setPixelSize(12);
      more->setFont(mf);
      // Captures the index, not the section, so the click looks it up in the tab shown at that
      // moment.
      connect(more, &QPushButton::clicked, this, [this, s] { clickViewAll(s); });
      column->addWidget(more, 0, Qt::AlignLeft);
    }
    // Null is appended too: the list needs one entry per section, because rowsFit() and rebuild()
    // read it by section index.
    _viewAll.append(more);
  }
  // Takes up the spare height, so a short list stays at the top of the resizable scroll area.
  column->addStretch(1);
  _scroll->setWidget(_content);
  applyRows();
}

void ResultAllPage::applyRows() {
  const QList<SectionModelPtr> list = sections();
  _allHostCount = 0;
  for (int s = 0; s < list.size(); ++s) {
    const auto& shown = list.at(s)->shownHosts;
    _allHostCount += static_cast<int>(shown.size());
    // The flags follow _location alone, whatever they held before. All are written before the
    // rows' apply() runs below, since it reads them for height, button, text and colour.
    for (int r = 0; r < shown.size(); ++r) shown.at(r)->isHover = s == _location.sectionIndex && r == _location.rowIndex;
  }
  _visibleCount = _scroll->viewport()->height() / kRowsPerScreenUnit;
  for (const auto& rows : _rows) {
    for (QWidget* row : rows) static_cast<ResultRow*>(row)->apply();
  }
}

void ResultAllPage::rebuild() {
  // A section that gained rows ("View All Devices") needs its rows made.
  const QList<SectionModelPtr> list = sections();
  // Compares counts and view-all buttons, not the hits themselves. Other hits in equal numbers
  // have to come through showTab(), which hands them to the rows.
  bool same = list.size() == _rows.size();
  for (int s = 0; same && s < list.size(); ++s) {
    same = list.at(s)->shownHosts.size() == _rows.at(s).size() && (_viewAll.at(s) != nullptr) == list.at(s)->hasMore;
  }
  if (!same) {
    buildRows();
  } else {
    applyRows();
  }
}

void ResultAllPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _visibleCount = _scroll->viewport()->height() / kRowsPerScreenUnit;
}

void ResultAllPage::hoverRow(int section, int row) {
  // Place and current hit change together: applyRows() highlights by the place, while a click on
  // the row opens honverModel().
  _location = {section, row};
  const auto list = sections();
  if (section < list.size() && row < list.at(section)->shownHosts.size()) {
    _honverModel = list.at(section)->shownHosts.at(row);
    _honverModel->isHover = true;
  }
  rebuild();
}

void ResultAllPage::clickViewAll(int section) {
  if (SearchPageServices::hooks().track) SearchPageServices::hooks().track(u"顶部搜索"_s, u"搜索结果"_s, u"查看全部设备"_s);
  const auto list = sections();
  // The provider gets the shared section itself, so what it changes there is seen by the count
  // test in rebuild().
  if (section < list.size()) _provider.clickMore(*list.at(section));
  rebuild();
}

void ResultAllPage::scrollTo(int value) {
  QScrollBar* bar = _scroll->verticalScrollBar();
  value = std::clamp(value, bar->minimum(), bar->maximum());
  // Key steps add to this target, not to the bar's value, so quick presses during the 200 ms
  // animation add up. It is kept clamped: with a range of 0 to 300, a request for 340 stores 300,
  // and the next step back counts from there.
  _scrollTarget = value;
  _animation->stop();
  _animation->setStartValue(bar->value());
  _animation->setEndValue(value);
  _animation->start();
}

// Down and Up walk the rows of all sections as one ring; Enter opens the row at the current place.
// Other keys change nothing.
void ResultAllPage::_dealHover(const KeyReleaseEvent& event) {
  const QList<SectionModelPtr> list = sections();
  if (list.isEmpty()) return;
  // The stored section may lie past the end of the present list, and countOf() does not check its
  // index.
  int s = std::clamp(_location.sectionIndex, 0, static_cast<int>(list.size()) - 1);
  int r = _location.rowIndex;
  auto countOf = [&list](int section) { return static_cast<int>(list.at(section)->shownHosts.size()); };
  QScrollBar* bar = _scroll->verticalScrollBar();
  if (event.qtKey == Qt::Key_Down) {
    r += 1;
    // With sections of 3, 0 and 2 rows, Down from {0, 2} skips the empty one and lands on {2, 0};
    // from {2, 1} it runs off the end and returns to {0, 0}.
    if (r >= countOf(s)) {
      r = 0;
      s += 1;
      // Sections without rows are passed over.
      while (s < list.size() && countOf(s) == 0) ++s;
      if (s >= list.size()) {
        s = 0;
        while (s < list.size() - 1 && countOf(s) == 0) ++s;
        _scrollerIndex = 0;
        _firstVisibleIndex = 0;
        scrollTo(0);
      }
    }
    _scrollerIndex += 1;
    // Scrolling is decided by counting key steps, not by measuring rows: the view moves on by one
    // step once the count passes _visibleCount.
    if (_visibleCount < _scrollerIndex) {
      _firstVisibleIndex += 1;
      _visibleCount += 1;
      scrollTo(_scrollTarget + kScrollStep);
    }
  } else if (event.qtKey == Qt::Key_Up) {
    if (r > 0) {
      r -= 1;
    } else {
      // The reverse walk, with the same 3, 0 and 2 rows: Up from {2, 0} lands on {0, 2}, and from
      // {0, 0} it wraps to {2, 1}.
      s -= 1;
      while (s >= 0 && countOf(s) == 0) --s;
      if (s < 0) {
        scrollTo(bar->maximum());
        _scrollerIndex = _allHostCount;
        _firstVisibleIndex = _allHostCount - _visibleCount;
        s = static_cast<int>(list.size()) - 1;
        while (s > 0 && countOf(s) == 0) --s;
      }
      r = std::max(0, countOf(s) - 1);
    }
    const int c = _scrollerIndex;
    _scrollerIndex = c - 1;
    // After a wrap with 10 hits and 6 visible, c is 10 and the first visible index 4; 4 >= 9
    // fails, so the jump to the bottom is not followed by a step up.
    if (_firstVisibleIndex >= c - 1) scrollTo(_scrollTarget - kScrollStep);
  } else if (event.qtKey == Qt::Key_Return || event.qtKey == Qt::Key_Enter) {
    if (_provider.hasInputFocus()) return;
    if (r >= 0 && r < countOf(s)) {
      _honverModel = list.at(s)->shownHosts.at(r);
      // Opening can close the page, so it waits until this key handler and its rebuild have
      // returned. The timer is bound to the page and lapses with it; the hit is captured, so a
      // later highlight change does not alter what opens.
      QTimer::singleShot(0, this, [this, hit = _honverModel] {
        QCoro::Task<> opening = _clickRowEvent(hit, ClickType::toDetail);
        Q_UNUSED(opening);
      });
    }
    return;
  } else {
    return;
  }
  _location = {s, r};
  // If all sections are empty, r is 0 and so is the count, and the current hit stays as it was.
  if (r < countOf(s)) _honverModel = list.at(s)->shownHosts.at(r);
}

void ResultAllPage::_close() {
  if (_closeCallback) _closeCallback();
}

// Opens a hit by its section type. What is needed after a wait is copied into locals first,
// because the page may be destroyed while the coroutine is suspended.
QCoro::Task<> ResultAllPage::_clickRowEvent(SearchHostModelPtr hit, ClickType type) {
  if (!hit) co_return;
  // Shares the flag that is current at the start. showTab() puts a new one in the member, so
  // reading the member later would miss the switch.
  std::shared_ptr<bool> alive = _alive;
  SearchProvider* provider = &_provider;
  auto& s = SearchPageServices::hooks();
  // Turns null if the window is destroyed during a wait.
  QPointer<QWidget> context = window();
  // Done before the checks below, so a hit counts as clicked and the search is written even when a
  // check then stops the opening.
  provider->setIsClickedResult();
  QCoro::Task<> writing = provider->writeSearchToFile();
  Q_UNUSED(writing);

  switch (hit->sectionType) {
    case SearchSectionType::myDevice:
    case SearchSectionType::deviceName:
    case SearchSectionType::macip: {
      const std::shared_ptr<VNHost> host = hit->host;
      if (!host) co_return;
      if (type == ClickType::toConnect) {
        if (host->isSelfClient()) {
          s.showConnectSelfAlert(context);
          co_return;
        }
        if (!s.checkPlugin(PluginType::desktop)) co_return;
        if (!co_await s.checkMobileNetwork(context)) co_return;
        // The page can go during the waits; the opening stops with it.
        if (!*alive) co_return;
        if (!co_await s.singlePointCheck(context)) co_return;
        if (!*alive) co_return;
        s.openSession(host, PluginType::desktop, std::nullopt);
        co_return;
      }
      HostManagerVm* vm = s.hostManagerVm ? s.hostManagerVm() : nullptr;
      // Entry 1 of the group list is used below, so there must be at least two.
      if (vm == nullptr || vm->getGroupList().size() < 2) co_return;
      s.openDevicePage(context);
      // A copy: the expand flag is changed on it and takes effect when it is handed to the view
      // model.
      GroupItemModel entry = vm->getGroupList().at(1);
      entry.isExpand = false;
      vm->setCurrentGroupItem(entry);
      vm->setCurrentGroupHostList(entry.hostList);
      VNEventBus::publish(HostDetailExpandEvent(true, HostDetailExpandSource::deviceSearch));
      for (const auto& group : vm->tempPages()) {
        if (group) VNHostGroupExtension::setIsExpand(*group, false);
      }
      vm->setSelectedHost(host);
      vm->calculatePageNumber(host);
      // Nothing is awaited on this path, but the calls above can lead to the page being replaced
      // or removed, so the flag is asked before a member is used.
      if (*alive) _close();
      co_return;
    }
    // The click type makes no difference here: button and row both put the code into the search
    // input once the checks pass, and no session is opened at this point.
    case SearchSectionType::fastCode: {
      if (hit->host && hit->host->isSelfClient()) {
        s.showConnectSelfAlert(context);
        co_return;
      }
      const auto known = provider->getHostByFsCode(hit->fastcode);
      // The platform check needs a known host; a code that matches none goes straight on to the
      // next checks.
      if (known && !s.checkPlatforms(known->expressPlatform())) co_return;
      if (!s.checkPlugin(PluginType::desktop)) co_return;
      if (!co_await s.checkMobileNetwork(context)) co_return;
      if (!*alive) co_return;
      provider->updateInputString(hit->fastcode);
      co_return;
    }
    case SearchSectionType::group: {
      const auto group = hit->group;
      HostManagerVm* vm = s.hostManagerVm ? s.hostManagerVm() : nullptr;
      if (!group || vm == nullptr || vm->getGroupList().size() < 2) co_return;
      s.openDevicePage(context);
      vm->setShowHostDetailPopup(false);
      vm->setShowHostDetailPopup2(false);
      vm->showDeviceItemPage = false;
      vm->setDrawerNames(std::nullopt);
      vm->setSelectedTagId(group->tagId);
      GroupItemModel entry = vm->getGroupList().at(1);
      entry.isExpand = true;
      vm->setCurrentGroupItem(entry);
      vm->updateTempPages();
      for (const auto& g : vm->tempPages()) {
        // Opens the groups out, where the device case above folds them, and the host list then set
        // is the chosen group's own.
        if (g) VNHostGroupExtension::setIsExpand(*g, true);
      }
      vm->setCurrentGroupItem(entry);
      vm->setCurrentGroupHostList(group->totalRemoteHosts());
      if (*alive) _close();
      co_return;
    }
    case SearchSectionType::hardware: {
      if (!hit->hardware) co_return;
      // Copied before the wait, as the member can't be read once the page is gone. The flag still
      // decides whether it is called, so a page that has moved on to another search is not closed.
      auto closer = _closeCallback;
      co_await s.openHardware(context, hit);
      if (*alive && closer) closer();
      co_return;
    }
  }
}
