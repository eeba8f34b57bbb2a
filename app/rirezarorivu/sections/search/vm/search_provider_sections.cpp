// Building the result page of one search: the sections of every tab from the host cache and the
// hardware list, their rows, order and highlight lists.
#include <QtCore/QCborValue>

#include <algorithm>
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

QString cborText(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isString() ? value.toString() : QString();
}

}  // namespace

// What one search shares between its sections: the typed text, the index of the host cache with
// this text's hits, the groups, and the list every row is added to.
struct SearchProvider::Build {
  Build(const SearchProvider& owner, const QString& typed, std::shared_ptr<QList<SearchHostModelPtr>> hits)
      : provider(owner), query(typed), allHits(std::move(hits)) {
    // An empty text matches nothing, so no field need be read.
    if (query.isEmpty()) return;
    owner._index->search(owner._hostMgr, query);
    index = owner._index.get();
    const auto firstLevel = provider._hostMgr.firstLvGroups().value_or(QList<std::shared_ptr<VNHostGroup>>{});
    groups = device_search_model::getAllGroupListData(firstLevel);
  }

  using Shown = std::pair<const SearchField*, SearchHitType>;

  const SearchProvider& provider;
  SearchQuery query;
  std::shared_ptr<QList<SearchHostModelPtr>> allHits;
  const SearchIndex* index = nullptr;
  QList<std::shared_ptr<VNHostGroup>> groups;

  // The first hit always, then each further hit whose text holds the search text (lower case).
  std::optional<HightLightTextModel> getHLModel(std::initializer_list<Shown> fields) const {
    if (fields.size() == 0) return std::nullopt;
    HightLightTextModel model;
    model.hits.reserve(static_cast<qsizetype>(fields.size()));
    const Shown* first = fields.begin();
    model.hits.append({first->first->text, first->second});
    for (const Shown* f = first + 1; f != fields.end(); ++f) {
      if (f->first->lower.contains(query.lower())) model.hits.append({f->first->text, f->second});
    }
    return model;
  }

  SectionModelPtr section(SearchTitle title, std::optional<SearchSectionType> type,
                          QList<SearchHostModelPtr> rows) const {
    allHits->append(rows);
    auto model = std::make_shared<SectionModel>();
    model->title = std::move(title);
    model->sectionType = type;
    model->hasMore = rows.size() > SectionModel::kShownLimit;
    model->shownHosts = model->hasMore ? rows.mid(0, SectionModel::kShownLimit) : rows;
    model->allHosts = std::move(rows);
    return model;
  }

  SearchHostModelPtr hostRow(const IndexedHost& texts, SearchSectionType type, const QString& title,
                             std::initializer_list<Shown> fields) const {
    auto row = std::make_shared<SearchHostModel>();
    row->host = texts.host;
    row->isOnline = texts.isOnline;
    row->sectionType = type;
    row->fastcode = texts.code.text;
    row->title = title;
    row->searchText = query.text();
    row->highlight = getHLModel(fields);
    row->iconColor = QColor::fromRgba(row->isOnline ? kOnlineGreen : kOfflineIcon);
    row->hoverColor = QColor::fromRgba(kHoverBlue);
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
      row->rowHeight = provider.rowHeight();
      row->hoverRowHeight = provider.rowHeight();
      row->honverStyle = HonverStyle::textHand;
    }
    return row;
  }

  // The rows of the account's hosts that hit one of `fields`, in row order (the index keeps the
  // order sorted, so the sections need no sorting of their own).
  template <typename Make>
  QList<SearchHostModelPtr> remoteRows(const std::vector<qsizetype>& order, quint8 fields, Make make) const {
    QList<SearchHostModelPtr> rows;
    if (index == nullptr) return rows;
    for (const qsizetype i : order) {
      if (index->remoteHits(i) & fields) rows.append(make(index->remoteHosts()[i]));
    }
    return rows;
  }

  SectionModelPtr fastSection() const {
    QList<SearchHostModelPtr> rows;
    if (index != nullptr) {
      for (const qsizetype i : index->fastcodeByCode()) {
        if (!index->fastcodeHit(i)) continue;
        const IndexedHost& host = index->fastcodeHosts()[i];
        rows.append(hostRow(host, SearchSectionType::fastCode, host.shownCode, {{&host.code, SearchHitType::fastCode}}));
      }
    }
    return section([](const AppLocalizations& t) { return t.fastcode(); }, SearchSectionType::fastCode,
                   std::move(rows));
  }

  SectionModelPtr myDeviceSection() const {
    auto rows = remoteRows(index ? index->remoteByName() : std::vector<qsizetype>{},
                           kNameHit | kCodeHit | kIpHit | kMacHit | kDescriptionHit, [&](const IndexedHost& host) {
                             return hostRow(host, SearchSectionType::myDevice, host.name.text,
                                            {{&host.name, SearchHitType::name},
                                             {&host.code, SearchHitType::fastCode},
                                             {&host.ip, SearchHitType::ip},
                                             {&host.mac, SearchHitType::mac},
                                             {&host.description, SearchHitType::description}});
                           });
    return section([](const AppLocalizations& t) { return t.pureTabDevice(); }, SearchSectionType::myDevice,
                   std::move(rows));
  }

  SectionModelPtr nameSection() const {
    auto rows = remoteRows(index ? index->remoteByName() : std::vector<qsizetype>{}, kNameHit,
                           [&](const IndexedHost& host) {
                             return hostRow(host, SearchSectionType::deviceName, host.name.text,
                                            {{&host.name, SearchHitType::name}});
                           });
    return section([](const AppLocalizations& t) { return t.deviceName(); }, SearchSectionType::deviceName,
                   std::move(rows));
  }

  SectionModelPtr macSection() const {
    auto rows = remoteRows(index ? index->remoteByMac() : std::vector<qsizetype>{}, kMacHit,
                           [&](const IndexedHost& host) {
                             return hostRow(host, SearchSectionType::macip, host.mac.text,
                                            {{&host.name, SearchHitType::name}, {&host.mac, SearchHitType::mac}});
                           });
    return section([](const AppLocalizations& t) { return t.mac(QString()); }, SearchSectionType::macip,
                   std::move(rows));
  }

  SectionModelPtr ipSection() const {
    auto rows = remoteRows(index ? index->remoteByName() : std::vector<qsizetype>{}, kIpHit,
                           [&](const IndexedHost& host) {
                             return hostRow(host, SearchSectionType::macip, host.name.text,
                                            {{&host.name, SearchHitType::name}, {&host.ip, SearchHitType::ip}});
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

  SectionModelPtr groupSection() const {
    QList<SearchHostModelPtr> rows;
    for (const auto& group : groups) {
      if (!query.matchesText(group->name)) continue;
      const SearchField name{group->name, {}, true};
      auto row = std::make_shared<SearchHostModel>();
      row->group = group;
      row->sectionType = SearchSectionType::group;
      row->iconData = kGroupGlyph;
      row->title = group->name;
      row->searchText = query.text();
      row->highlight = getHLModel({{&name, SearchHitType::defual}});
      row->showIcon = true;
      row->iconColor = QColor::fromRgba(kOnlineGreen);
      row->hoverColor = QColor::fromRgba(kHoverBlue);
      row->rowHeight = provider.rowHeight();
      row->hoverRowHeight = provider.rowHeight();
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
      QString nameText = cborText(device->raw, u"hardwareName"_s);
      QString descriptionText = cborText(device->raw, u"hardwareDescription"_s);
      const bool nameHit = query.matchesText(nameText);
      if (!nameHit && !query.matchesText(descriptionText)) continue;
      const SearchField name{std::move(nameText), {}, true};
      const SearchField description = SearchField::of(std::move(descriptionText));
      auto row = std::make_shared<SearchHostModel>();
      row->hardware = device;
      row->sectionType = SearchSectionType::hardware;
      row->iconUrl = cborText(device->raw, u"logo_x150"_s);
      row->title = name.text;
      row->searchText = query.text();
      row->highlight = getHLModel({{&name, SearchHitType::name}, {&description, SearchHitType::description}});
      row->showIcon = true;
      row->iconColor = QColor(Qt::transparent);
      row->hoverColor = QColor::fromRgba(kHoverBlue);
      row->rowHeight = provider.rowHeight();
      row->hoverRowHeight = provider.rowHeight();
      row->honverStyle = HonverStyle::allHand;
      rows.append(row);
    }
    return section([](const AppLocalizations& t) { return t.hardware(); }, SearchSectionType::hardware,
                   std::move(rows));
  }

  SectionModelPtr otherSection() const {
    return section([](const AppLocalizations& t) { return t.other(); }, std::nullopt, {});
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
  _allHits = std::make_shared<QList<SearchHostModelPtr>>();
  if (!_index) _index = std::make_unique<SearchIndex>();
  const Build build(*this, _searchText, _allHits);
  PageModel page;
  page.tabs << tab([](const AppLocalizations& t) { return t.all(); },
                   {build.fastSection(), build.myDeviceSection(), build.groupSection(), build.hardwareSection()})
            << tab([](const AppLocalizations& t) { return t.fastcode(); }, {build.fastSection()})
            << tab([](const AppLocalizations& t) { return t.deviceName(); }, {build.nameSection()})
            << tab([](const AppLocalizations& t) { return t.macip(); }, {build.macSection(), build.ipSection()})
            << tab([](const AppLocalizations& t) { return t.group(); }, {build.groupSection()})
            << tab([](const AppLocalizations& t) { return t.hardware(); }, {build.hardwareSection()})
            << tab([](const AppLocalizations& t) { return t.other(); }, {build.otherSection()});
  page.allHits = _allHits;
  return {page};
}
