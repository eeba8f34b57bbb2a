// Building the result page of one search: the sections of every tab from the host cache and the
// hardware list, their rows, order and highlight lists.
#include <QtCore/QCborValue>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app_localizations.h"
#include "device_search_model.h"
#include "search_hardware_source.h"
#include "search_index.h"
#include "search_provider.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kOnlineGreen = 0xFF00B42A;
constexpr QRgb kBrandBlue = 0xFF3773F5;
constexpr QRgb kOfflineIcon = 0xFFA8A9AD;
constexpr QRgb kHoverBlue = 0xFFEBF1FE;
constexpr int kGroupGlyph = 59163;

const QColor& onlineGreen() {
  static const QColor color = QColor::fromRgba(kOnlineGreen);
  return color;
}
const QColor& offlineIcon() {
  static const QColor color = QColor::fromRgba(kOfflineIcon);
  return color;
}
const QColor& hoverBlue() {
  static const QColor color = QColor::fromRgba(kHoverBlue);
  return color;
}

// The rows of one search are made side by side in large blocks, which go when the last of those
// rows goes: a search makes a row per hit and section (tens of thousands over a large account),
// and one allocation each, freed one by one at the next key, cost more than building them.
class RowArena final {
 public:
  void* allocate(std::size_t bytes, std::size_t align) {
    std::size_t at = (_used + align - 1) & ~(align - 1);
    if (_blocks.empty() || at + bytes > _blockSize) {
      _blockSize = std::max(kBlock, bytes);
      _blocks.emplace_back(new std::byte[_blockSize]);
      at = 0;
    }
    _used = at + bytes;
    return _blocks.back().get() + at;
  }

 private:
  static constexpr std::size_t kBlock = 256 * 1024;
  std::vector<std::unique_ptr<std::byte[]>> _blocks;
  std::size_t _blockSize = 0;
  std::size_t _used = 0;
};

template <typename T>
struct RowAllocator {
  using value_type = T;
  explicit RowAllocator(std::shared_ptr<RowArena> from) : arena(std::move(from)) {}
  template <typename U>
  RowAllocator(const RowAllocator<U>& other) : arena(other.arena) {}  // NOLINT: rebinding is implicit
  T* allocate(std::size_t n) { return static_cast<T*>(arena->allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T*, std::size_t) noexcept {}
  template <typename U>
  bool operator==(const RowAllocator<U>& other) const {
    return arena == other.arena;
  }
  std::shared_ptr<RowArena> arena;
};

// A field a row may show; `hit` is whether the search found the text in it (-1: not asked).
struct Shown {
  const SearchField* first;
  SearchHitType second;
  int hit = -1;
};

// What every row of one search is made from. The rows a page never reads are never made, so this
// outlives the search: the rows not made yet hold it.
struct RowMaker {
  RowMaker(const QString& typed, double height) : query(typed), rowHeight(height) {}

  SearchQuery query;
  double rowHeight;
  RowAllocator<SearchHostModel> rowAllocator{std::make_shared<RowArena>()};

  SearchHostModelPtr newRow() const { return std::allocate_shared<SearchHostModel>(rowAllocator); }

  // The first hit always, then each further hit whose text holds the search text (lower case).
  // `common` is the list a host keeps for the usual outcome (`commonMask`: which of the further
  // fields it holds), shared by every row that comes to it.
  std::optional<HightLightTextModel> getHLModel(std::initializer_list<Shown> fields,
                                                const QList<HitModel>* common = nullptr,
                                                unsigned commonMask = 0) const {
    if (fields.size() == 0) return std::nullopt;
    const Shown* first = fields.begin();
    unsigned shown = 0;
    unsigned bit = 1;
    for (const Shown* f = first + 1; f != fields.end(); ++f, bit <<= 1) {
      // Both ASCII: the search's own match was this very test on the lower-case copy.
      const bool holds = f->hit >= 0 && query.asciiOnly() && f->first->ascii ? f->hit != 0
                                                                           : f->first->lower.contains(query.lower());
      if (holds) shown |= bit;
    }
    if (common != nullptr && shown == commonMask) return HightLightTextModel{*common};
    HightLightTextModel model;
    model.hits.reserve(static_cast<qsizetype>(fields.size()));
    model.hits.append({first->first->text, first->second});
    bit = 1;
    for (const Shown* f = first + 1; f != fields.end(); ++f, bit <<= 1) {
      if (shown & bit) model.hits.append({f->first->text, f->second});
    }
    return model;
  }

  SearchHostModelPtr hostRow(const IndexedHost& texts, SearchSectionType type, const QString& title,
                             std::initializer_list<Shown> fields, const QList<HitModel>* common = nullptr,
                             unsigned commonMask = 0) const {
    auto row = newRow();
    row->host = texts.host;
    row->isOnline = texts.isOnline;
    row->sectionType = type;
    row->fastcode = texts.code.text;
    row->title = title;
    row->searchText = query.text();
    row->highlight = getHLModel(fields, common, commonMask);
    row->iconColor = row->isOnline ? onlineGreen() : offlineIcon();
    row->hoverColor = hoverBlue();
    if (type == SearchSectionType::fastCode) {
      const SearchTextStyle style{QColor::fromRgba(kBrandBlue), 16};
      row->honverLightTextStyle = style;
      row->ordinaryHlStyle = style;
      row->rowHeight = 32;
      row->hoverRowHeight = 32;
      row->honverStyle = HonverStyle::allHand;
    } else {
      row->iconData = texts.iconData;
      row->canConnect = true;
      row->showIcon = true;
      row->rowHeight = rowHeight;
      row->hoverRowHeight = rowHeight;
      row->honverStyle = HonverStyle::textHand;
    }
    return row;
  }
};

// The hosts of the index as this search read them. The lists are shared with the index, which
// drops its share when the host list changes, so a row made later still reads the texts it hit.
struct SearchedHosts {
  QList<IndexedHost> remote;
  QList<IndexedHost> fastcode;
};

// One row a section will have: the host's place in its list and the fields the text hit.
struct Pick {
  qsizetype host;
  quint8 hits;
};

using Picks = std::vector<Pick>;

// A section's rows, each made from its pick when first read.
template <typename Make>
SearchRows rowsOf(const std::shared_ptr<const RowMaker>& maker, const std::shared_ptr<const SearchedHosts>& hosts,
                  Picks picks, Make make) {
  const auto count = static_cast<qsizetype>(picks.size());
  if (count == 0) return {};
  return SearchRows(count, [maker, hosts, picks = std::make_shared<const Picks>(std::move(picks)),
                            make](qsizetype i) { return make(*maker, *hosts, (*picks)[static_cast<size_t>(i)]); });
}

}  // namespace

// What one search shares between its sections: the typed text, the index of the host cache with
// this text's hits, the groups, and the parts of the search's list of rows.
struct SearchProvider::Build {
  Build(const SearchProvider& owner, const QString& typed)
      : provider(owner), maker(std::make_shared<const RowMaker>(typed, owner.rowHeight())) {
    // An empty text matches nothing, so no field need be read.
    if (query().isEmpty()) return;
    owner._index->search(owner._hostMgr, query());
    index = owner._index.get();
    hosts = std::make_shared<const SearchedHosts>(SearchedHosts{index->remoteHosts(), index->fastcodeHosts()});
    const auto firstLevel = provider._hostMgr.firstLvGroups().value_or(QList<std::shared_ptr<VNHostGroup>>{});
    groups = device_search_model::getAllGroupListData(firstLevel);
  }

  static const std::vector<qsizetype>& noOrder() {
    static const std::vector<qsizetype> empty;
    return empty;
  }

  const SearchProvider& provider;
  std::shared_ptr<const RowMaker> maker;
  const SearchIndex* index = nullptr;
  std::shared_ptr<const SearchedHosts> hosts;
  QList<std::shared_ptr<VNHostGroup>> groups;
  // Every section's rows in the order the sections were built: the search's list of rows.
  mutable QList<SearchRows> allHits;

  const SearchQuery& query() const { return maker->query; }

  SectionModelPtr section(SearchTitle title, std::optional<SearchSectionType> type, SearchRows rows) const {
    allHits.append(rows);
    auto model = std::make_shared<SectionModel>();
    model->title = std::move(title);
    model->sectionType = type;
    model->hasMore = rows.size() > SectionModel::kShownLimit;
    model->shownHosts = rows.mid(0, SectionModel::kShownLimit);
    model->allHosts = std::move(rows);
    return model;
  }

  SectionModelPtr fastSection() const {
    Picks picks;
    if (index != nullptr) {
      picks.reserve(static_cast<size_t>(index->fastcodeHitCount()));
      for (const qsizetype i : index->fastcodeByCode()) {
        if (index->fastcodeHit(i)) picks.push_back({i, kCodeHit});
      }
    }
    auto rows = rowsOf(maker, hosts, std::move(picks), [](const RowMaker& m, const SearchedHosts& h, const Pick& p) {
      const IndexedHost& host = h.fastcode[p.host];
      return m.hostRow(host, SearchSectionType::fastCode, host.shownCode, {{&host.code, SearchHitType::fastCode}},
                       &host.codeShown);
    });
    return section([](const AppLocalizations& t) { return t.fastcode(); }, SearchSectionType::fastCode,
                   std::move(rows));
  }

  // The picks of the three sections in name order (my devices, device name, IP), found in one
  // walk; each section takes its list when it is built, which keeps the order of the search's
  // row list.
  struct NameOrdered {
    Picks myDevice, deviceName, ip;
  };
  mutable std::optional<NameOrdered> nameOrdered;

  NameOrdered& byName() const {
    if (nameOrdered) return *nameOrdered;
    NameOrdered& picks = nameOrdered.emplace();
    if (index == nullptr) return picks;
    picks.myDevice.reserve(static_cast<size_t>(index->remoteHitCount()));
    for (const qsizetype i : index->remoteByName()) {
      const quint8 hits = index->remoteHits(i);
      if (hits == 0) continue;
      picks.myDevice.push_back({i, hits});
      if (hits & kNameHit) picks.deviceName.push_back({i, hits});
      if (hits & kIpHit) picks.ip.push_back({i, hits});
    }
    return picks;
  }

  SectionModelPtr myDeviceSection() const {
    auto rows = rowsOf(maker, hosts, std::move(byName().myDevice),
                       [](const RowMaker& m, const SearchedHosts& h, const Pick& p) {
                         const IndexedHost& host = h.remote[p.host];
                         const quint8 hits = p.hits;
                         return m.hostRow(host, SearchSectionType::myDevice, host.name.text,
                                          {{&host.name, SearchHitType::name},
                                           {&host.code, SearchHitType::fastCode, (hits & kCodeHit) != 0},
                                           {&host.ip, SearchHitType::ip, (hits & kIpHit) != 0},
                                           {&host.mac, SearchHitType::mac, (hits & kMacHit) != 0},
                                           {&host.description, SearchHitType::description,
                                            (hits & kDescriptionHit) != 0}},
                                          &host.nameShown);
                       });
    return section([](const AppLocalizations& t) { return t.pureTabDevice(); }, SearchSectionType::myDevice,
                   std::move(rows));
  }

  SectionModelPtr nameSection() const {
    auto rows = rowsOf(maker, hosts, std::move(byName().deviceName),
                       [](const RowMaker& m, const SearchedHosts& h, const Pick& p) {
                         const IndexedHost& host = h.remote[p.host];
                         return m.hostRow(host, SearchSectionType::deviceName, host.name.text,
                                          {{&host.name, SearchHitType::name}}, &host.nameShown);
                       });
    return section([](const AppLocalizations& t) { return t.deviceName(); }, SearchSectionType::deviceName,
                   std::move(rows));
  }

  SectionModelPtr macSection() const {
    Picks picks;
    if (index != nullptr) {
      picks.reserve(static_cast<size_t>(index->remoteHitCount()));
      for (const qsizetype i : index->remoteByMac()) {
        const quint8 hits = index->remoteHits(i);
        if (hits & kMacHit) picks.push_back({i, hits});
      }
    }
    auto rows = rowsOf(maker, hosts, std::move(picks), [](const RowMaker& m, const SearchedHosts& h, const Pick& p) {
      const IndexedHost& host = h.remote[p.host];
      return m.hostRow(host, SearchSectionType::macip, host.mac.text,
                       {{&host.name, SearchHitType::name}, {&host.mac, SearchHitType::mac, 1}}, &host.nameMacShown, 1);
    });
    return section([](const AppLocalizations& t) { return t.mac(QString()); }, SearchSectionType::macip,
                   std::move(rows));
  }

  SectionModelPtr ipSection() const {
    auto rows = rowsOf(maker, hosts, std::move(byName().ip), [](const RowMaker& m, const SearchedHosts& h, const Pick& p) {
      const IndexedHost& host = h.remote[p.host];
      return m.hostRow(host, SearchSectionType::macip, host.name.text,
                       {{&host.name, SearchHitType::name}, {&host.ip, SearchHitType::ip, 1}}, &host.nameIpShown, 1);
    });
    return section([](const AppLocalizations& t) { return t.ip(QString()); }, SearchSectionType::macip,
                   std::move(rows));
  }

  // Online first, then by title code unit by code unit; equal rows keep their order.
  static void sortHostList(QList<SearchHostModelPtr>& rows) {
    if (rows.size() < 2) return;
    std::stable_sort(rows.begin(), rows.end(), [](const SearchHostModelPtr& a, const SearchHostModelPtr& b) {
      if (a->isOnline != b->isOnline) return a->isOnline;
      return a->title < b->title;
    });
  }

  // Groups and hardware are few and sorted by the rows' own fields, so their rows are made at once.
  SectionModelPtr groupSection() const {
    QList<SearchHostModelPtr> rows;
    for (const auto& group : groups) {
      if (!query().matchesText(group->name)) continue;
      const SearchField name{group->name, {}, true, {}};
      auto row = maker->newRow();
      row->group = group;
      row->sectionType = SearchSectionType::group;
      row->iconData = kGroupGlyph;
      row->title = group->name;
      row->searchText = query().text();
      row->highlight = maker->getHLModel({{&name, SearchHitType::defual}});
      row->showIcon = true;
      row->iconColor = onlineGreen();
      row->hoverColor = hoverBlue();
      row->rowHeight = maker->rowHeight;
      row->hoverRowHeight = maker->rowHeight;
      row->honverStyle = HonverStyle::allHand;
      rows.append(row);
    }
    sortHostList(rows);
    return section([](const AppLocalizations& t) { return t.group(); }, SearchSectionType::group, std::move(rows));
  }

  SectionModelPtr hardwareSection() const {
    QList<SearchHostModelPtr> rows;
    const auto devices = provider._sources.hardware ? provider._sources.hardware->wakeupDevices() : std::nullopt;
    for (const auto& device : devices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>{})) {
      if (!device) continue;
      QString nameText = device->name;
      QString descriptionText = device->description;
      const bool nameHit = query().matchesText(nameText);
      if (!nameHit && !query().matchesText(descriptionText)) continue;
      const SearchField name{std::move(nameText), {}, true, {}};
      const SearchField description = SearchField::of(std::move(descriptionText));
      auto row = maker->newRow();
      row->hardware = device;
      row->sectionType = SearchSectionType::hardware;
      row->iconUrl = device->logo;
      row->title = name.text;
      row->searchText = query().text();
      row->highlight = maker->getHLModel({{&name, SearchHitType::name}, {&description, SearchHitType::description}});
      row->showIcon = true;
      row->iconColor = QColor(Qt::transparent);
      row->hoverColor = hoverBlue();
      row->rowHeight = maker->rowHeight;
      row->hoverRowHeight = maker->rowHeight;
      row->honverStyle = HonverStyle::allHand;
      rows.append(row);
    }
    return section([](const AppLocalizations& t) { return t.hardware(); }, SearchSectionType::hardware,
                   std::move(rows));
  }

  SectionModelPtr otherSection() const {
    return section([](const AppLocalizations& t) { return t.other(); }, std::nullopt, SearchRows{});
  }
};

namespace {

// The sections that have rows; none instead of an empty list.
std::optional<QList<SectionModelPtr>> filterSection(const QList<SectionModelPtr>& sections) {
  QList<SectionModelPtr> kept;
  for (const SectionModelPtr& section : sections) {
    if (!section->shownHosts.isEmpty()) kept.append(section);
  }
  if (kept.isEmpty()) return std::nullopt;
  return kept;
}

TabModel tab(SearchTitle title, const QList<SectionModelPtr>& sections) {
  return TabModel{std::move(title), filterSection(sections)};
}

}  // namespace

QList<PageModel> SearchProvider::originHostList() {
  if (!_index) _index = std::make_unique<SearchIndex>();
  const Build build(*this, _searchText);
  PageModel page;
  page.tabs << tab([](const AppLocalizations& t) { return t.all(); },
                   {build.fastSection(), build.myDeviceSection(), build.groupSection(), build.hardwareSection()})
            << tab([](const AppLocalizations& t) { return t.fastcode(); }, {build.fastSection()})
            << tab([](const AppLocalizations& t) { return t.deviceName(); }, {build.nameSection()})
            << tab([](const AppLocalizations& t) { return t.macip(); }, {build.macSection(), build.ipSection()})
            << tab([](const AppLocalizations& t) { return t.group(); }, {build.groupSection()})
            << tab([](const AppLocalizations& t) { return t.hardware(); }, {build.hardwareSection()})
            << tab([](const AppLocalizations& t) { return t.other(); }, {build.otherSection()});
  _allHits = std::make_shared<const SearchRows>(SearchRows::concat(std::move(build.allHits)));
  page.allHits = _allHits;
  return {page};
}
