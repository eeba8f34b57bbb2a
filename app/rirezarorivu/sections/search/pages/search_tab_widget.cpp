#include "search_tab_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "device_search_connect_widget.h"
#include "device_search_list_widget.h"
#include "l10n.h"
#include "result_all_page.h"
#include "search_page_services.h"
#include "search_provider.h"
#include "shell_events.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct JumpOwner {
  QPointer<QObject> owner;
  SearchProvider* provider = nullptr;
  std::shared_ptr<std::function<void()>> jump;
};

QList<JumpOwner>& jumpOwners() {
  static QList<JumpOwner> owners;
  return owners;
}

void installLast(SearchProvider& provider) {
  auto& owners = jumpOwners();
  owners.removeIf([](const JumpOwner& o) { return o.owner.isNull(); });
  for (qsizetype i = owners.size() - 1; i >= 0; --i) {
    if (owners.at(i).provider != &provider) continue;
    std::weak_ptr<std::function<void()>> weak = owners.at(i).jump;
    provider.setJumpToFsTabCallback([weak] {
      if (auto jump = weak.lock()) (*jump)();
    });
    return;
  }
  provider.setJumpToFsTabCallback({});
}

// One title of the bar: 12 px, no wrap; the selected one framed with corners of 6.
class TabButton final : public QWidget {
 public:
  TabButton(SearchTabWidget& tabs, int index, QString title) : QWidget(&tabs), _tabs(tabs), _index(index), _title(std::move(title)) {
    setObjectName(u"searchTab"_s);
    setAccessibleName(_title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(QFontMetrics(f).horizontalAdvance(_title) + 24, 28);
  }
  void setSelected(bool on) {
    _selected = on;
    update();
  }
  bool selected() const { return _selected; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_selected) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
      p.fillPath(path, palette().color(QPalette::Base));
      p.setPen(QPen(QColor::fromRgba(SearchTabWidget::kSelectedBorder), 1));
      p.drawPath(path);
    }
    p.setPen(palette().color(_selected ? QPalette::WindowText : QPalette::PlaceholderText));
    p.drawText(rect(), Qt::AlignCenter, _title);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) _tabs.tapTab(_index);
  }

 private:
  SearchTabWidget& _tabs;
  int _index;
  QString _title;
  bool _selected = false;
};

}  // namespace

void SearchJumpSlot::registerOwner(SearchProvider& provider, QObject* owner, std::function<void()> jump) {
  jumpOwners().append({owner, &provider, std::make_shared<std::function<void()>>(std::move(jump))});
  installLast(provider);
}

void SearchJumpSlot::removeOwner(SearchProvider& provider, QObject* owner) {
  jumpOwners().removeIf([owner](const JumpOwner& o) { return o.owner == owner || o.owner.isNull(); });
  installLast(provider);
}

int SearchJumpSlot::ownerCount() {
  jumpOwners().removeIf([](const JumpOwner& o) { return o.owner.isNull(); });
  return static_cast<int>(jumpOwners().size());
}

// --- a tab page ---

namespace {

SearchHostModelPtr firstHit(const TabModel& tab) {
  for (const SectionModelPtr& s : tab.sections.value_or(QList<SectionModelPtr>{})) {
    if (!s->shownHosts.isEmpty()) return s->shownHosts.first();
  }
  return nullptr;
}

}  // namespace

SearchRestltListWidget::SearchRestltListWidget(SearchProvider& provider, std::function<void()> close, QWidget* parent)
    : QWidget(parent), _provider(provider), _close(std::move(close)) {
  setObjectName(u"searchRestltListWidget"_s);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 16, 0, 0);
  _layout->setSpacing(0);
  rebuild();
}

void SearchRestltListWidget::rebuild() {
  Content wanted = Content::noResult;
  const TabModel* tab = nullptr;
  const void* page = nullptr;
  if (!_provider.pageModels().isEmpty()) {
    const PageModel& first = _provider.pageModels().first();
    page = first.allHits.get();
    if (_provider.tabIndex() >= 0 && _provider.tabIndex() < first.tabs.size()) tab = &first.tabs.at(_provider.tabIndex());
    bool hits = false;
    if (tab != nullptr && tab->sections) {
      for (const SectionModelPtr& s : *tab->sections) hits = hits || !s->shownHosts.isEmpty();
    }
    if (_provider.pageType() == SearchPageWidgetType::authCodePageType && _provider.searchType() == SearchType::tabFastCode) {
      wanted = Content::connect;
    } else if (hits) {
      wanted = Content::allResults;
    }
  }
  const bool same = wanted == _content && (wanted != Content::allResults || (_tabIndex == _provider.tabIndex() && _page == page));
  if (same) {
    if (auto* all = qobject_cast<ResultAllPage*>(_widget)) all->rebuild();
    return;
  }
  // A new search on the same tab: the page shows it in place, so only the rows whose hits changed
  // are drawn again.
  if (wanted == Content::allResults && _content == Content::allResults && _tabIndex == _provider.tabIndex()) {
    if (auto* all = qobject_cast<ResultAllPage*>(_widget)) {
      _page = page;
      all->showTab(*tab, firstHit(*tab));
      return;
    }
  }
  if (_widget != nullptr) {
    _widget->hide();
    _widget->deleteLater();
  }
  _content = wanted;
  _tabIndex = _provider.tabIndex();
  _page = page;
  switch (wanted) {
    case Content::connect: _widget = new DeviceSearchConnectWidget(_provider, this); break;
    case Content::allResults: {
      _widget = new ResultAllPage(_provider, *tab, firstHit(*tab), _close, this);
      break;
    }
    case Content::noResult:
    case Content::none: _widget = new DeviceSearchNoResultWidget(this); break;
  }
  _layout->addWidget(_widget, 1);
  _widget->show();
}

// --- the tab component ---

SearchTabWidget::SearchTabWidget(SearchProvider& provider, std::function<void()> close, QWidget* parent)
    : QWidget(parent), _provider(provider) {
  setObjectName(u"searchTabWidget"_s);
  SearchJumpSlot::registerOwner(_provider, this, [self = QPointer<SearchTabWidget>(this)] {
    if (self) self->jumpToFsTab();
  });
  const AppLocalizations& texts = getLocalizations(this);
  if (!_provider.pageModels().isEmpty()) {
    for (const TabModel& tab : _provider.pageModels().first().tabs) _tabs.append(tab.title ? tab.title(texts) : QString());
  }
  _selected = _tabs.isEmpty() ? 0 : std::clamp(_provider.tabIndex(), 0, static_cast<int>(_tabs.size()) - 1);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 0);
  column->setSpacing(0);
  _bar = new QWidget(this);
  _bar->setObjectName(u"searchTabBar"_s);
  _bar->setFixedHeight(kBarHeight);
  auto* row = new QHBoxLayout(_bar);
  row->setContentsMargins(0, 4, 0, 4);
  row->setSpacing(4);
  row->addStretch(1);
  for (int i = 0; i < _tabs.size(); ++i) {
    auto* button = new TabButton(*this, i, _tabs.at(i));
    button->setParent(_bar);
    _buttons.append(button);
    row->addWidget(button);
  }
  row->addStretch(1);
  column->addWidget(_bar);
  _page = new SearchRestltListWidget(_provider, std::move(close), this);
  column->addWidget(_page, 1);
  select(_selected);

  _keys = HardwareKeyboard::instance().addHandler([this](const KeyReleaseEvent& e) {
    if (e.qtKey != Qt::Key_Tab || _tabs.isEmpty()) return;
    if (!_provider.hasInputFocus() && !_provider.fastcodeTabFocus()) jumpToNextTab();
  });
  _subscription = VNEventBus::registerSubscription<SearchEvent>(
      kJumpNextKey, [self = QPointer<SearchTabWidget>(this)](const SearchEvent&) {
        if (self) self->jumpToNextTab();
      });
  connect(&_provider, &SearchProvider::changed, this, [this] {
    if (_provider.tabIndex() != _selected && _provider.tabIndex() >= 0 && _provider.tabIndex() < _tabs.size()) {
      select(_provider.tabIndex());
    }
    _page->rebuild();
  });
}

SearchTabWidget::~SearchTabWidget() {
  _keys.reset();
  // Only this component's own subscription: a successor may already listen under the key.
  if (_subscription) _subscription->cancel();
  SearchJumpSlot::removeOwner(_provider, this);
}

QWidget* SearchTabWidget::tabButton(int index) const { return _buttons.value(index); }

void SearchTabWidget::select(int index) {
  _selected = index;
  for (int i = 0; i < _buttons.size(); ++i) static_cast<TabButton*>(_buttons.at(i))->setSelected(i == index);
}

void SearchTabWidget::tapTab(int index) {
  if (index < 0 || index >= _tabs.size()) return;
  if (SearchPageServices::hooks().track) SearchPageServices::hooks().track(u"顶部搜索"_s, u"切换搜索类型"_s, _tabs.at(index));
  select(index);
  _provider.changeSearchDataSource(searchTypeAtPosition(index));
  setFastcodeTabFocus();
}

void SearchTabWidget::jumpToFsTab() {
  if (_tabs.size() < 2) return;
  select(1);
  setFastcodeTabFocus();
}

void SearchTabWidget::jumpToNextTab() {
  if (_tabs.isEmpty()) return;
  const int next = (_selected + 1) % static_cast<int>(_tabs.size());
  select(next);
  _provider.changeSearchDataSource(searchTypeAtPosition(next));
  setFastcodeTabFocus();
}

void SearchTabWidget::setFastcodeTabFocus() {
  if (_selected != 1 && _provider.fastcodeTabFocus()) {
    _provider.setFastcodeTabFocus(false);
  } else if (_selected == 1 && !_provider.fastcodeTabFocus() &&
             _provider.pageType() == SearchPageWidgetType::authCodePageType &&
             _provider.searchType() == SearchType::tabFastCode) {
    _provider.setFastcodeTabFocus(true);
  }
}
