// The engine against a plain reading of the search rules: every section built from the host cache
// with the escaped case-blind pattern, every row sorted afresh. A seeded cache of 10,000 hosts and
// 500 random texts (typed on, typed back, pasted, with pattern characters and scripts whose case
// folding is not plain lowering), the cache changing part-way; every result list must be equal.

#include <QtCore/QCborValue>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "fast_code_utils.h"
#include "search_fixture.h"
#include "vn_host_group.h"
#include "vn_host_view_model_extension.h"

namespace search_test {
namespace {

// What a row is, as far as anything outside the engine can tell.
struct RowKey {
  const void* owner = nullptr;  // the host, group or device
  SearchSectionType section = SearchSectionType::myDevice;
  QString title;
  QString fastcode;
  bool online = false;
  std::optional<int> icon;
  std::optional<QString> iconUrl;
  QList<HitModel> hits;
  bool canConnect = false;
  bool showIcon = false;
  double rowHeight = 0;
  HonverStyle style = HonverStyle::allHand;

  bool operator==(const RowKey&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RowKey& row) {
  out << "{" << toString(row.section).toStdString() << " '" << row.title.toStdString() << "' hits";
  for (const HitModel& hit : row.hits) out << " '" << hit.text.toStdString() << "'";
  return out << "}";
}

RowKey keyOf(const SearchHostModel& row) {
  const void* owner = row.host ? static_cast<const void*>(row.host.get())
                      : row.group ? static_cast<const void*>(row.group.get())
                                  : static_cast<const void*>(row.hardware.get());
  return RowKey{owner, row.sectionType, row.title, row.fastcode, row.isOnline, row.iconData, row.iconUrl,
                row.highlight ? row.highlight->hits : QList<HitModel>{}, row.canConnect, row.showIcon,
                row.rowHeight, row.honverStyle};
}

// One section as the reference sees it; none when it has no rows (the tab then leaves it out).
using SectionKey = std::pair<SearchSectionType, QList<RowKey>>;

// The cache's hosts with what the rules read of them, taken through the host's own getters.
struct PlainHost {
  const VNHost* host;
  QString name, code, ip, mac, description;
  bool online;
  int icon;
};

struct PlainCache {
  explicit PlainCache(const VNHostMgr& mgr) {
    for (const auto& h : mgr.remoteHosts()) remote.append(of(*h));
    for (const auto& h : mgr.fastcodeHosts()) fastcode.append(of(*h));
    const auto top = mgr.firstLvGroups().value_or(QList<std::shared_ptr<VNHostGroup>>{});
    groups = device_search_model::getAllGroupListData(top);
  }
  static PlainHost of(const VNHost& h) {
    return {&h, h.name(), h.fastcode(), h.ip(), h.mac(), h.description(), h.isOnline(),
            VNHostViewModelExtension::osIconData(h)};
  }
  QList<PlainHost> remote, fastcode;
  QList<std::shared_ptr<VNHostGroup>> groups;
};

class Reference {
 public:
  Reference(const PlainCache& cache, const FakeHardware& hardware, const QString& text)
      : _cache(cache), _hardware(hardware), _text(text),
        _pattern(QRegularExpression::escape(text), QRegularExpression::CaseInsensitiveOption) {}

  // The tabs in shown order, each the sections that have rows.
  QList<QList<SectionKey>> tabs() const {
    const auto fast = fastSection();
    const auto groups = groupSection();
    const auto devices = hardwareSection();
    return {keep({fast, myDevices(), groups, devices}), keep({fast}), keep({nameSection()}),
            keep({macSection(), ipSection()}), keep({groups}), keep({devices}), {}};
  }

 private:
  bool hit(const QString& field) const { return !_text.isEmpty() && _pattern.match(field).hasMatch(); }

  static QList<SectionKey> keep(const QList<SectionKey>& sections) {
    QList<SectionKey> kept;
    for (const SectionKey& s : sections) {
      if (!s.second.isEmpty()) kept.append(s);
    }
    return kept;
  }

  static void sorted(QList<RowKey>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const RowKey& a, const RowKey& b) {
      if (a.online != b.online) return a.online;
      return a.title < b.title;
    });
  }

  QList<HitModel> shown(const QList<HitModel>& fields) const {
    QList<HitModel> hits{fields.first()};
    for (qsizetype i = 1; i < fields.size(); ++i) {
      if (fields[i].text.toLower().contains(_text.toLower())) hits.append(fields[i]);
    }
    return hits;
  }

  RowKey hostRow(const PlainHost& host, SearchSectionType section, QString title, const QList<HitModel>& fields) const {
    const bool fast = section == SearchSectionType::fastCode;
    return RowKey{host.host, section, std::move(title), host.code, host.online,
                  fast ? std::nullopt : std::optional<int>(host.icon), std::nullopt, shown(fields), !fast, !fast,
                  fast ? 32.0 : 36.0, fast ? HonverStyle::allHand : HonverStyle::textHand};
  }

  SectionKey fastSection() const {
    QList<RowKey> rows;
    for (const PlainHost& host : _cache.fastcode) {
      if (hit(host.code)) {
        rows.append(hostRow(host, SearchSectionType::fastCode, FastCodeUtils::getShowFastCode(host.code),
                            {{host.code, SearchHitType::fastCode}}));
      }
    }
    sorted(rows);
    return {SearchSectionType::fastCode, rows};
  }

  template <typename Match, typename Row>
  SectionKey remote(SearchSectionType section, Match match, Row row) const {
    QList<RowKey> rows;
    for (const PlainHost& host : _cache.remote) {
      if (match(host)) rows.append(row(host));
    }
    sorted(rows);
    return {section, rows};
  }

  SectionKey myDevices() const {
    return remote(
        SearchSectionType::myDevice,
        [&](const PlainHost& h) { return hit(h.name) || hit(h.code) || hit(h.ip) || hit(h.mac) || hit(h.description); },
        [&](const PlainHost& h) {
          return hostRow(h, SearchSectionType::myDevice, h.name,
                         {{h.name, SearchHitType::name},
                          {h.code, SearchHitType::fastCode},
                          {h.ip, SearchHitType::ip},
                          {h.mac, SearchHitType::mac},
                          {h.description, SearchHitType::description}});
        });
  }

  SectionKey nameSection() const {
    return remote(
        SearchSectionType::deviceName, [&](const PlainHost& h) { return hit(h.name); },
        [&](const PlainHost& h) {
          return hostRow(h, SearchSectionType::deviceName, h.name, {{h.name, SearchHitType::name}});
        });
  }

  SectionKey macSection() const {
    return remote(
        SearchSectionType::macip, [&](const PlainHost& h) { return hit(h.mac); },
        [&](const PlainHost& h) {
          return hostRow(h, SearchSectionType::macip, h.mac, {{h.name, SearchHitType::name}, {h.mac, SearchHitType::mac}});
        });
  }

  SectionKey ipSection() const {
    return remote(
        SearchSectionType::macip, [&](const PlainHost& h) { return hit(h.ip); },
        [&](const PlainHost& h) {
          return hostRow(h, SearchSectionType::macip, h.name, {{h.name, SearchHitType::name}, {h.ip, SearchHitType::ip}});
        });
  }

  SectionKey groupSection() const {
    QList<RowKey> rows;
    for (const auto& group : _cache.groups) {
      if (!hit(group->name)) continue;
      rows.append(RowKey{group.get(), SearchSectionType::group, group->name, {}, false, 59163, std::nullopt,
                         {{group->name, SearchHitType::defual}}, false, true, 36, HonverStyle::allHand});
    }
    sorted(rows);
    return {SearchSectionType::group, rows};
  }

  SectionKey hardwareSection() const {
    QList<RowKey> rows;
    for (const auto& device : _hardware.devices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>{})) {
      const QString name = device->name;
      const QString note = device->description;
      if (!hit(name) && !hit(note)) continue;
      rows.append(RowKey{device.get(), SearchSectionType::hardware, name, {}, false, std::nullopt,
                         device->logo,
                         shown({{name, SearchHitType::name}, {note, SearchHitType::description}}), false, true, 36,
                         HonverStyle::allHand});
    }
    return {SearchSectionType::hardware, rows};
  }

  const PlainCache& _cache;
  const FakeHardware& _hardware;
  QString _text;
  QRegularExpression _pattern;
};

// Where two pages part, in a line a reader can follow; empty when they are equal.
std::string firstDifference(const QList<QList<SectionKey>>& engine, const QList<QList<SectionKey>>& reference) {
  std::ostringstream out;
  for (qsizetype tab = 0; tab < reference.size(); ++tab) {
    const auto& mine = engine.value(tab);
    const auto& theirs = reference.at(tab);
    if (mine.size() != theirs.size()) {
      out << "tab " << tab << ": " << mine.size() << " sections, expected " << theirs.size();
      return out.str();
    }
    for (qsizetype s = 0; s < theirs.size(); ++s) {
      const auto& a = mine.at(s);
      const auto& b = theirs.at(s);
      if (a.first != b.first) {
        out << "tab " << tab << " section " << s << ": " << toString(a.first).toStdString() << ", expected "
            << toString(b.first).toStdString();
        return out.str();
      }
      for (qsizetype row = 0; row < std::max(a.second.size(), b.second.size()); ++row) {
        if (row >= a.second.size() || row >= b.second.size() || !(a.second.at(row) == b.second.at(row))) {
          out << "tab " << tab << " section " << s << " row " << row << ": ";
          if (row < a.second.size()) out << a.second.at(row); else out << "none";
          out << ", expected ";
          if (row < b.second.size()) out << b.second.at(row); else out << "none";
          return out.str();
        }
      }
    }
  }
  return {};
}

QList<QList<SectionKey>> engineTabs(const SearchProvider& provider, bool& rowsShownRight) {
  QList<QList<SectionKey>> tabs;
  rowsShownRight = true;
  for (const TabModel& tab : provider.pageModels().first().tabs) {
    QList<SectionKey> sections;
    for (const SectionModelPtr& s : tab.sections.value_or(QList<SectionModelPtr>{})) {
      QList<RowKey> rows;
      for (const SearchHostModelPtr& row : s->allHosts) rows.append(keyOf(*row));
      rowsShownRight = rowsShownRight && s->hasMore == (s->allHosts.size() > 10) &&
                       s->shownHosts == s->allHosts.mid(0, 10);
      sections.append({*s->sectionType, rows});
    }
    tabs.append(sections);
  }
  return tabs;
}

// Pieces that names, notes and addresses are made of: plain words in both cases, pattern
// characters, and letters whose case-blind matches go beyond lowering (the Kelvin sign, the long
// s, the dotted capital I, sharp s, final sigma), with CJK that has no case at all.
const QStringList kPieces = {
    u"Office"_s, u"office"_s, u"BOX"_s, u"box"_s, u"Lab"_s, u"ü"_s, u"Ü"_s, u"ß"_s, u"\u212A"_s, u"k"_s,
    u"\u017F"_s, u"s"_s, u"\u0130"_s, u"i"_s, u"\u03A3"_s, u"\u03C2"_s, u"\u03C3"_s, u"服务器"_s, u"测试"_s,
    u"."_s, u"+"_s, u"("_s, u")"_s, u"["_s, u"\\"_s, u"*"_s, u"?"_s, u"$"_s, u"^"_s, u"|"_s, u"{1}"_s,
    u" "_s, u"-"_s, u"_"_s, u"0"_s, u"1"_s, u"12"_s, u"7"_s, u"a"_s, u"A"_s, u"z"_s, u"Ab"_s};

class Seeded {
 public:
  explicit Seeded(unsigned seed) : _random(seed) {}

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
  bool chance(int percent) { return below(100) < percent; }

  QString words(int most) {
    QString text;
    for (int n = 1 + below(most); n > 0; --n) text += kPieces.at(below(static_cast<int>(kPieces.size())));
    return text;
  }
  QString digits(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QChar(u'0' + below(10));
    return text;
  }
  QString flipCase(QString text) {
    for (QChar& c : text) {
      if (chance(30)) c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return text;
  }

 private:
  std::mt19937 _random;
};

HostEntry randomHost(Seeded& r, int i) {
  HostEntry host(u"r%1"_s.arg(i), r.chance(3) ? QString() : r.words(4), r.chance(40),
                 r.chance(50) ? u"windows"_s : u"macos"_s, r.chance(10) ? QString() : r.digits(9));
  if (r.chance(80)) host.withIp(u"10.%1.%2.%3"_s.arg(r.below(4)).arg(r.below(256)).arg(r.below(256)));
  if (r.chance(70)) host.withMac(u"%1:%2:AB:cd:%3"_s.arg(r.below(100)).arg(r.below(100)).arg(r.words(1)));
  if (r.chance(50)) host.withNote(r.words(3));
  return host;
}

QList<HostEntry> randomHosts(Seeded& r, int count) {
  QList<HostEntry> hosts;
  for (int i = 0; i < count; ++i) hosts.append(randomHost(r, i));
  return hosts;
}

// A text a user might type next: the last one typed on or cut back, a piece of some field in any
// case, a partner ID, or anything at all.
QString nextText(Seeded& r, const QList<HostEntry>& hosts, const QString& last) {
  const HostEntry& host = hosts.at(r.below(static_cast<int>(hosts.size())));
  switch (r.below(8)) {
    case 0:
    case 1:
    case 2: return last + (r.chance(50) ? r.words(1).left(1) : r.words(1));
    case 3: return last.left(std::max<qsizetype>(0, last.size() - 1 - r.below(3)));
    case 4:
    case 5: {
      const QString field = QStringList{host.name, host.ip, host.mac, host.description, host.fastcode}.at(r.below(5));
      const int from = field.isEmpty() ? 0 : r.below(static_cast<int>(field.size()));
      return r.flipCase(field.mid(from, 1 + r.below(6)));
    }
    case 6: return r.chance(50) ? host.fastcode : u"  "_s + r.words(2) + u" "_s;
    default: return r.words(3);
  }
}

using ReferenceTest = SearchTest;

TEST_F(ReferenceTest, EveryResultListEqualsThePlainReading) {
  Seeded r(20261218);
  QList<HostEntry> hosts = randomHosts(r, 10'000);
  setRemotes(mgr, hosts);
  for (int i = 0; i < 200; ++i) {
    const HostEntry& source = hosts.at(r.below(static_cast<int>(hosts.size())));
    mgr.addFastcodeHost(fastcodeHost(r.chance(30) ? source.fastcode : r.digits(9 + r.below(2)), r.chance(50)));
  }
  QList<GroupEntry> groups;
  for (int g = 0; g < 300; ++g) {
    groups.append({u"t%1"_s.arg(g), r.words(3), g < 20 ? QString() : u"t%1"_s.arg(r.below(g)), r.chance(10) ? 2 : 0});
  }
  setGroups(mgr, groups);
  for (int d = 0; d < 50; ++d) hardware->add(r.below(10), r.words(2), r.chance(50) ? r.words(2) : QString());

  std::optional<PlainCache> cache(std::in_place, mgr);
  QString text;
  int nonEmpty = 0;
  for (int query = 0; query < 500; ++query) {
    if (query == 250) {
      // The list comes again with renamed hosts, changed states and some gone; the engine hears of it.
      for (int i = 0; i < 500; ++i) hosts[r.below(static_cast<int>(hosts.size()))] = randomHost(r, 20'000 + i);
      hosts.remove(0, 100);
      setRemotes(mgr, hosts);
      cache.emplace(mgr);
    }
    if (query == 375) {
      // One host's details change in place, and the cache tells its listeners.
      const auto host = mgr.remoteHosts().at(7);
      host->info->insert(u"name"_s, QString(text + u"renamed"_s));
      mgr._notifyListenersHostDetailChanged(host);
      cache.emplace(mgr);
    }
    text = nextText(r, hosts, text);
    provider->updateInputString(text);
    const QString typed = text.trimmed();
    ASSERT_EQ(provider->searchText(), typed);
    bool rowsShownRight = false;
    const auto engine = engineTabs(*provider, rowsShownRight);
    const auto reference = Reference(*cache, *hardware, typed).tabs();
    ASSERT_TRUE(rowsShownRight) << "query " << query << " '" << typed.toStdString() << "'";
    ASSERT_EQ(firstDifference(engine, reference), std::string()) << "query " << query << " '" << typed.toStdString() << "'";
    qsizetype rows = 0;
    for (const auto& tab : reference) {
      for (const auto& section : tab) rows += section.second.size();
    }
    ASSERT_EQ(provider->allHits().size(), rows) << "query " << query;
    nonEmpty += rows > 0 ? 1 : 0;
  }
  // The texts must have found something most of the time, or the comparison proves little.
  EXPECT_GT(nonEmpty, 250);
}

}  // namespace
}  // namespace search_test
