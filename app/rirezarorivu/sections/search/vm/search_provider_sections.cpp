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

// What one search shares between its sections: the typed text, its literal case-blind pattern
// and its lower-case form, and the list every row is added to.
struct SearchProvider::Build {
  const SearchProvider& provider;
  QString text;
  QString lowerText;
  QRegularExpression pattern;
  std::shared_ptr<QList<SearchHostModelPtr>> allHits;

  bool matches(const QString& field) const { return !text.isEmpty() && pattern.match(field).hasMatch(); }

  // The first hit always, then each further hit whose text holds the search text (lower case).
  std::optional<HightLightTextModel> getHLModel(const QList<HitModel>& hits) const {
    if (hits.isEmpty()) return std::nullopt;
    HightLightTextModel model;
    model.hits.append(hits.first());
    for (qsizetype i = 1; i < hits.size(); ++i) {
      if (hits[i].text.toLower().contains(lowerText)) model.hits.append(hits[i]);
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

  SearchHostModelPtr hostRow(const std::shared_ptr<VNHost>& host, SearchSectionType type, QString title,
                             const QList<HitModel>& hits) const {
    auto row = std::make_shared<SearchHostModel>();
    row->host = host;
    row->isOnline = host->isOnline();
    row->sectionType = type;
    row->fastcode = host->fastcode();
    row->title = std::move(title);
    row->searchText = text;
    row->highlight = getHLModel(hits);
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
    for (const auto& host : provider._hostMgr.fastcodeHosts()) {
      const QString code = host->fastcode();
      if (!matches(code)) continue;
      rows.append(hostRow(host, SearchSectionType::fastCode, FastCodeUtils::getShowFastCode(code),
                          {{code, SearchHitType::fastCode}}));
    }
    return section([](const AppLocalizations& t) { return t.fastcode(); }, SearchSectionType::fastCode,
                   std::move(rows), true);
  }

  SectionModelPtr myDeviceSection() const {
    QList<SearchHostModelPtr> rows;
    for (const auto& host : provider._hostMgr.remoteHosts()) {
      const QString name = host->name();
      const QString code = host->fastcode();
      const QString ip = host->ip();
      const QString mac = host->mac();
      const QString description = host->description();
      if (!matches(name) && !matches(code) && !matches(ip) && !matches(mac) && !matches(description)) continue;
      rows.append(hostRow(host, SearchSectionType::myDevice, name,
                          {{name, SearchHitType::name},
                           {code, SearchHitType::fastCode},
                           {ip, SearchHitType::ip},
                           {mac, SearchHitType::mac},
                           {description, SearchHitType::description}}));
    }
    return section([](const AppLocalizations& t) { return t.pureTabDevice(); }, SearchSectionType::myDevice,
                   std::move(rows), true);
  }

  SectionModelPtr nameSection() const {
    QList<SearchHostModelPtr> rows;
    for (const auto& host : provider._hostMgr.remoteHosts()) {
      const QString name = host->name();
      if (!matches(name)) continue;
      rows.append(hostRow(host, SearchSectionType::deviceName, name, {{name, SearchHitType::name}}));
    }
    return section([](const AppLocalizations& t) { return t.deviceName(); }, SearchSectionType::deviceName,
                   std::move(rows), true);
  }

  SectionModelPtr macSection() const {
    QList<SearchHostModelPtr> rows;
    for (const auto& host : provider._hostMgr.remoteHosts()) {
      const QString mac = host->mac();
      if (!matches(mac)) continue;
      rows.append(hostRow(host, SearchSectionType::macip, mac,
                          {{host->name(), SearchHitType::name}, {mac, SearchHitType::mac}}));
    }
    return section([](const AppLocalizations& t) { return t.mac(QString()); }, SearchSectionType::macip,
                   std::move(rows), true);
  }

  SectionModelPtr ipSection() const {
    QList<SearchHostModelPtr> rows;
    for (const auto& host : provider._hostMgr.remoteHosts()) {
      const QString ip = host->ip();
      if (!matches(ip)) continue;
      const QString name = host->name();
      rows.append(hostRow(host, SearchSectionType::macip, name, {{name, SearchHitType::name}, {ip, SearchHitType::ip}}));
    }
    return section([](const AppLocalizations& t) { return t.ip(QString()); }, SearchSectionType::macip,
                   std::move(rows), true);
  }

  SectionModelPtr groupSection() const {
    QList<SearchHostModelPtr> rows;
    const auto firstLevel = provider._hostMgr.firstLvGroups().value_or(QList<std::shared_ptr<VNHostGroup>>{});
    for (const auto& group : device_search_model::getAllGroupListData(firstLevel)) {
      if (!matches(group->name)) continue;
      auto row = std::make_shared<SearchHostModel>();
      row->group = group;
      row->sectionType = SearchSectionType::group;
      row->iconData = kGroupGlyph;
      row->title = group->name;
      row->searchText = text;
      row->highlight = getHLModel({{group->name, SearchHitType::defual}});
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
      const QString name = cborText(device->raw, u"hardwareName"_s);
      const QString description = cborText(device->raw, u"hardwareDescription"_s);
      if (!matches(name) && !matches(description)) continue;
      auto row = std::make_shared<SearchHostModel>();
      row->hardware = device;
      row->sectionType = SearchSectionType::hardware;
      row->iconUrl = cborText(device->raw, u"logo_x150"_s);
      row->title = name;
      row->searchText = text;
      row->highlight = getHLModel({{name, SearchHitType::name}, {description, SearchHitType::description}});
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
  const Build build{*this, _searchText, _searchText.toLower(),
                    QRegularExpression(QRegularExpression::escape(_searchText),
                                       QRegularExpression::CaseInsensitiveOption),
                    _allHits};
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
