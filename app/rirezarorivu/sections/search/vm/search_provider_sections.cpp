// Building the result page of one search: the sections of every tab from the host cache and the
// hardware list, their rows, order and highlight lists.
#include <QtCore/QCborValue>
#include <QtCore/QRegularExpression>

#include <algorithm>

#include "app_localizations.h"
#include "device_search_model.h"
#include "fast_code_utils.h"
#include "search_hardware_source.h"
#include "search_provider.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"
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

// One field of a host, group or device as one search sees it: read and matched once, and lowered
// at most once (for the highlight list of a row that shows it), however many sections look at it.
struct SearchField {
  QString text;
  bool hit = false;

  const QString& lower() const {
    if (!_lower) _lower = text.toLower();
    return *_lower;
  }

 private:
  mutable std::optional<QString> _lower;
};

struct HostTexts {
  std::shared_ptr<VNHost> host;
  SearchField name, code, ip, mac, description;
};

// What one search shares between its sections: the typed text, its literal case-blind pattern,
// its lower-case form, the fields of every host read once, and the list every row is added to.
struct SearchProvider::Build {
  Build(const SearchProvider& owner, QString typed, std::shared_ptr<QList<SearchHostModelPtr>> hits)
      : provider(owner), text(std::move(typed)), lowerText(text.toLower()),
        pattern(QRegularExpression::escape(text), QRegularExpression::CaseInsensitiveOption),
        allHits(std::move(hits)) {
    // An empty text matches nothing, so no field need be read.
    if (text.isEmpty()) return;
    pattern.optimize();
    for (const auto& host : provider._hostMgr.fastcodeHosts()) fastcodeHosts.append(textsOf(host));
    for (const auto& host : provider._hostMgr.remoteHosts()) remoteHosts.append(textsOf(host));
    const auto firstLevel = provider._hostMgr.firstLvGroups().value_or(QList<std::shared_ptr<VNHostGroup>>{});
    groups = device_search_model::getAllGroupListData(firstLevel);
  }

  const SearchProvider& provider;
  QString text;
  QString lowerText;
  QRegularExpression pattern;
  std::shared_ptr<QList<SearchHostModelPtr>> allHits;
  QList<HostTexts> fastcodeHosts;
  QList<HostTexts> remoteHosts;
  QList<std::shared_ptr<VNHostGroup>> groups;

  bool matches(const QString& field) const { return !text.isEmpty() && pattern.match(field).hasMatch(); }

  SearchField field(QString value) const {
    SearchField result;
    result.hit = matches(value);
    result.text = std::move(value);
    return result;
  }

  HostTexts textsOf(const std::shared_ptr<VNHost>& host) const {
    return HostTexts{host, field(host->name()), field(host->fastcode()), field(host->ip()), field(host->mac()),
                     field(host->description())};
  }

  // The first hit always, then each further hit whose text holds the search text (lower case).
  std::optional<HightLightTextModel> getHLModel(const QList<const SearchField*>& fields,
                                                const QList<SearchHitType>& types) const {
    if (fields.isEmpty()) return std::nullopt;
    HightLightTextModel model;
    model.hits.append({fields.first()->text, types.first()});
    for (qsizetype i = 1; i < fields.size(); ++i) {
      if (fields[i]->lower().contains(lowerText)) model.hits.append({fields[i]->text, types[i]});
    }
    return model;
  }

  static void sortHostList(QList<SearchHostModelPtr>& rows) {
    if (rows.size() < 2) return;
    std::stable_sort(rows.begin(), rows.end(), [](const SearchHostModelPtr& a, const SearchHostModelPtr& b) {
      if (a->isOnline != b->isOnline) return a->isOnline;
      return a->title < b->title;
    });
  }

  SectionModelPtr section(SearchTitle title, std::optional<SearchSectionType> type, QList<SearchHostModelPtr> rows,
                          bool sorted) const {
    if (sorted) sortHostList(rows);
    allHits->append(rows);
    auto model = std::make_shared<SectionModel>();
    model->title = std::move(title);
    model->sectionType = type;
    model->hasMore = rows.size() > SectionModel::kShownLimit;
    model->shownHosts = model->hasMore ? rows.mid(0, SectionModel::kShownLimit) : rows;
    model->allHosts = std::move(rows);
    return model;
  }

  SearchHostModelPtr hostRow(const HostTexts& texts, SearchSectionType type, QString title,
                             const QList<const SearchField*>& fields, const QList<SearchHitType>& types) const {
    const std::shared_ptr<VNHost>& host = texts.host;
    auto row = std::make_shared<SearchHostModel>();
    row->host = host;
    row->isOnline = host->isOnline();
    row->sectionType = type;
    row->fastcode = texts.code.text;
    row->title = std::move(title);
    row->searchText = text;
    row->highlight = getHLModel(fields, types);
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
      row->iconData = VNHostViewModelExtension::osIconData(*host);
      row->canConnect = true;
      row->showIcon = true;
      row->rowHeight = provider.rowHeight();
      row->hoverRowHeight = provider.rowHeight();
      row->honverStyle = HonverStyle::textHand;
    }
    return row;
  }

  SectionModelPtr fastSection() const {
    QList<SearchHostModelPtr> rows;
    for (const HostTexts& host : fastcodeHosts) {
      if (!host.code.hit) continue;
      rows.append(hostRow(host, SearchSectionType::fastCode, FastCodeUtils::getShowFastCode(host.code.text),
                          {&host.code}, {SearchHitType::fastCode}));
    }
    return section([](const AppLocalizations& t) { return t.fastcode(); }, SearchSectionType::fastCode,
                   std::move(rows), true);
  }

  SectionModelPtr myDeviceSection() const {
    QList<SearchHostModelPtr> rows;
    for (const HostTexts& host : remoteHosts) {
      if (!host.name.hit && !host.code.hit && !host.ip.hit && !host.mac.hit && !host.description.hit) continue;
      rows.append(hostRow(host, SearchSectionType::myDevice, host.name.text,
                          {&host.name, &host.code, &host.ip, &host.mac, &host.description},
                          {SearchHitType::name, SearchHitType::fastCode, SearchHitType::ip, SearchHitType::mac,
                           SearchHitType::description}));
    }
    return section([](const AppLocalizations& t) { return t.pureTabDevice(); }, SearchSectionType::myDevice,
                   std::move(rows), true);
  }

  SectionModelPtr nameSection() const {
    QList<SearchHostModelPtr> rows;
    for (const HostTexts& host : remoteHosts) {
      if (!host.name.hit) continue;
      rows.append(hostRow(host, SearchSectionType::deviceName, host.name.text, {&host.name}, {SearchHitType::name}));
    }
    return section([](const AppLocalizations& t) { return t.deviceName(); }, SearchSectionType::deviceName,
                   std::move(rows), true);
  }

  SectionModelPtr macSection() const {
    QList<SearchHostModelPtr> rows;
    for (const HostTexts& host : remoteHosts) {
      if (!host.mac.hit) continue;
      rows.append(hostRow(host, SearchSectionType::macip, host.mac.text, {&host.name, &host.mac},
                          {SearchHitType::name, SearchHitType::mac}));
    }
    return section([](const AppLocalizations& t) { return t.mac(QString()); }, SearchSectionType::macip,
                   std::move(rows), true);
  }

  SectionModelPtr ipSection() const {
    QList<SearchHostModelPtr> rows;
    for (const HostTexts& host : remoteHosts) {
      if (!host.ip.hit) continue;
      rows.append(hostRow(host, SearchSectionType::macip, host.name.text, {&host.name, &host.ip},
                          {SearchHitType::name, SearchHitType::ip}));
    }
    return section([](const AppLocalizations& t) { return t.ip(QString()); }, SearchSectionType::macip,
                   std::move(rows), true);
  }

  SectionModelPtr groupSection() const {
    QList<SearchHostModelPtr> rows;
    for (const auto& group : groups) {
      const SearchField name = field(group->name);
      if (!name.hit) continue;
      auto row = std::make_shared<SearchHostModel>();
      row->group = group;
      row->sectionType = SearchSectionType::group;
      row->iconData = kGroupGlyph;
      row->title = group->name;
      row->searchText = text;
      row->highlight = getHLModel({&name}, {SearchHitType::defual});
      row->showIcon = true;
      row->iconColor = QColor::fromRgba(kOnlineGreen);
      row->hoverColor = QColor::fromRgba(kHoverBlue);
      row->rowHeight = provider.rowHeight();
      row->hoverRowHeight = provider.rowHeight();
      row->honverStyle = HonverStyle::allHand;
      rows.append(row);
    }
    return section([](const AppLocalizations& t) { return t.group(); }, SearchSectionType::group, std::move(rows),
                   true);
  }

  SectionModelPtr hardwareSection() const {
    QList<SearchHostModelPtr> rows;
    const auto devices = provider._sources.hardware ? provider._sources.hardware->wakeupDevices() : std::nullopt;
    for (const auto& device : devices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>{})) {
      if (!device) continue;
      const SearchField name = field(cborText(device->raw, u"hardwareName"_s));
      const SearchField description = field(cborText(device->raw, u"hardwareDescription"_s));
      if (!name.hit && !description.hit) continue;
      auto row = std::make_shared<SearchHostModel>();
      row->hardware = device;
      row->sectionType = SearchSectionType::hardware;
      row->iconUrl = cborText(device->raw, u"logo_x150"_s);
      row->title = name.text;
      row->searchText = text;
      row->highlight = getHLModel({&name, &description}, {SearchHitType::name, SearchHitType::description});
      row->showIcon = true;
      row->iconColor = QColor(Qt::transparent);
      row->hoverColor = QColor::fromRgba(kHoverBlue);
      row->rowHeight = provider.rowHeight();
      row->hoverRowHeight = provider.rowHeight();
      row->honverStyle = HonverStyle::allHand;
      rows.append(row);
    }
    return section([](const AppLocalizations& t) { return t.hardware(); }, SearchSectionType::hardware,
                   std::move(rows), false);
  }

  SectionModelPtr otherSection() const {
    return section([](const AppLocalizations& t) { return t.other(); }, std::nullopt, {}, false);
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
