#include <QtCore/QFile>

#include "await_task.h"
#include "search_fixture.h"

namespace search_test {
namespace {

using vn::test::awaitTask;
using Page = SearchPageWidgetType;

QByteArray tabFile(const SearchProvider& provider) {
  StoreIoQueue::share().waitForIdle();
  QFile file(*provider.getFilePath(u"tabIndexData"_s));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

using PageStateTest = SearchTest;

TEST_F(PageStateTest, SpacesOnlyGiveAnEmptyTextAndTheHistoryPage) {
  provider->updateInputString(u"   \t "_s);
  EXPECT_EQ(provider->searchText(), QString());
  EXPECT_EQ(provider->pageType(), Page::noHistoryPageType);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(hardware->loads, 0);
  EXPECT_FALSE(provider->remotesRefreshed());
  for (int position = 0; position < 7; ++position) EXPECT_FALSE(tab(position).sections) << position;

  provider->updateInputString(u"abc"_s);
  awaitTask(provider->writeSearchToFile());
  provider->updateInputString(u"  "_s);
  EXPECT_EQ(provider->pageType(), Page::historyPageType);
}

TEST_F(PageStateTest, OnlyTheFirstNonEmptySearchLoadsHostsAndHardware) {
  provider->updateInputString(u"a"_s);
  provider->updateInputString(u"ab"_s);
  provider->updateInputString(u""_s);
  provider->updateInputString(u"abc"_s);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(hardware->loads, 1);
  EXPECT_TRUE(provider->remotesRefreshed());
  EXPECT_TRUE(provider->hardwareLoaded());
}

struct PageCase {
  const char* name;
  QString text;
  bool fastcodeHost;  // a partner-ID host "123456789" and one "12345" are in the cache
  Page page;
  int jumps;
};

class PageTableTest : public SearchTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTableTest, TextGivesPage) {
  const PageCase& c = GetParam();
  setRemotes(mgr, {{u"r1"_s, u"office"_s}});
  if (c.fastcodeHost) {
    mgr.addFastcodeHost(fastcodeHost(u"123456789"_s));
    mgr.addFastcodeHost(fastcodeHost(u"12345"_s));
  }
  provider->updateInputString(c.text);
  EXPECT_EQ(toString(provider->pageType()), toString(c.page));
  EXPECT_EQ(jumps, c.jumps);
  if (c.page == Page::authCodePageType) {
    EXPECT_EQ(provider->searchType(), SearchType::tabFastCode);
    EXPECT_EQ(provider->tabIndex(), 1);
    EXPECT_EQ(tabFile(*provider), "1");
  } else {
    EXPECT_EQ(provider->searchType(), SearchType::tabAll);
    EXPECT_EQ(tabFile(*provider), "0");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageTableTest,
    ::testing::Values(PageCase{"NineDigitsUnmatched", u"123456789"_s, false, Page::authCodePageType, 1},
                      PageCase{"NineDigitsMatched", u"123456789"_s, true, Page::authCodePageType, 1},
                      PageCase{"TenDigitsUnmatched", u"1234567890"_s, false, Page::authCodePageType, 1},
                      PageCase{"ShortNumberUnmatched", u"1234"_s, false, Page::resultPageType, 0},
                      PageCase{"EightDigitsUnmatched", u"87654321"_s, false, Page::resultPageType, 0},
                      PageCase{"TwelveDigitsUnmatched", u"123456789012"_s, false, Page::noResultPageType, 0},
                      PageCase{"ElevenDigitsUnmatched", u"12345678901"_s, false, Page::noResultPageType, 0},
                      PageCase{"ShownPartnerIdRow", u"12345"_s, true, Page::authCodePageType, 1},
                      PageCase{"TextWithoutMatch", u"zzz"_s, false, Page::noResultPageType, 0},
                      PageCase{"TextMatchingAName", u"OFF"_s, false, Page::resultPageType, 0},
                      PageCase{"PaddedNineDigits", u"  123456789 "_s, false, Page::authCodePageType, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageStateTest, HostListChangesSearchTheCurrentTextAgain) {
  setRemotes(mgr, {{u"r1"_s, u"office"_s}});
  mgr._notifyListenersRemotesChanged();
  EXPECT_TRUE(provider->pageModels().isEmpty()) << "no page is built for an empty text";
  EXPECT_TRUE(provider->remotesRefreshed());

  provider->updateInputString(u"lab"_s);
  EXPECT_FALSE(tab(0).sections);
  setRemotes(mgr, {{u"r2"_s, u"lab"_s}});
  mgr._notifyListenersRemotesChanged();
  ASSERT_TRUE(only(2));
  EXPECT_EQ(titlesOf(only(2)->allHosts), QStringList{u"lab"_s});
  EXPECT_EQ(provider->pageType(), Page::resultPageType);

  setRemotes(mgr, {{u"r3"_s, u"lab 2"_s}});
  mgr._notifyListenersHostDetailChanged(mgr.remoteHosts().first());
  EXPECT_EQ(titlesOf(only(2)->allHosts), (QStringList{u"lab"_s, u"lab 2"_s}));
}

TEST_F(PageStateTest, ClearStateDataFollowsTextAndHistoryWithoutNotifying) {
  provider->updateInputString(u"office"_s);
  provider->changeSearchDataSource(SearchType::tabHostName);
  const int before = notifications;
  provider->clearStateData();
  EXPECT_EQ(provider->searchType(), SearchType::tabAll);
  EXPECT_EQ(provider->pageType(), Page::resultPageType);
  provider->setIsClickedResult();
  provider->clearStateData();
  EXPECT_EQ(provider->searchText(), QString());
  EXPECT_EQ(provider->pageType(), Page::noHistoryPageType);
  EXPECT_EQ(notifications, before);
}

struct MatchCase {
  const char* name;
  QString text;
  QStringList names;     // account hosts
  QStringList expected;  // device-name section, in its order
};

class MatchTableTest : public SearchTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTableTest, NameSectionHolds) {
  const MatchCase& c = GetParam();
  QList<HostEntry> hosts;
  for (qsizetype i = 0; i < c.names.size(); ++i) hosts.append({u"r%1"_s.arg(i), c.names[i]});
  setRemotes(mgr, hosts);
  provider->updateInputString(c.text);
  const QList<SectionModelPtr> list = sections(2);
  EXPECT_EQ(list.isEmpty() ? QStringList() : titlesOf(list.first()->allHosts), c.expected);
  EXPECT_FALSE(tab(6).sections) << "the other tab never has sections";
}

INSTANTIATE_TEST_SUITE_P(
    Literal, MatchTableTest,
    ::testing::Values(MatchCase{"PointIsAPoint", u"a.c"_s, {u"abc"_s, u"A.C-box"_s}, {u"A.C-box"_s}},
                      MatchCase{"Bracket", u"("_s, {u"pc (home)"_s, u"pc home"_s}, {u"pc (home)"_s}},
                      MatchCase{"Plus", u"+"_s, {u"c++ box"_s, u"c box"_s}, {u"c++ box"_s}},
                      MatchCase{"StarAndBackslash", u"a*\\"_s, {u"a*\\b"_s, u"aaa"_s}, {u"a*\\b"_s}},
                      MatchCase{"EitherCase", u"oFfIcE"_s, {u"Office"_s, u"OFFICE 2"_s, u"home"_s},
                                {u"OFFICE 2"_s, u"Office"_s}},
                      MatchCase{"Anywhere", u"fic"_s, {u"office"_s}, {u"office"_s}},
                      MatchCase{"NonLatin", u"办公"_s, {u"办公室"_s, u"家"_s}, {u"办公室"_s}},
                      MatchCase{"Dollar", u"$"_s, {u"a$b"_s, u"ab"_s}, {u"a$b"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

using SectionTest = SearchTest;

QList<HostEntry> numbered(int count, const QString& stem) {
  QList<HostEntry> hosts;
  for (int i = 0; i < count; ++i) hosts.append({u"r%1"_s.arg(i), u"%1 %2"_s.arg(stem).arg(i, 2, 10, QLatin1Char('0'))});
  return hosts;
}

TEST_F(SectionTest, TenRowsAreShownUntilMoreIsAskedFor) {
  setRemotes(mgr, numbered(11, u"box"_s));
  provider->updateInputString(u"box"_s);
  SectionModelPtr section = only(2);
  ASSERT_TRUE(section);
  EXPECT_EQ(section->shownHosts.size(), 10);
  EXPECT_EQ(section->allHosts.size(), 11);
  EXPECT_TRUE(section->hasMore);
  const int before = notifications;
  provider->clickMore(*section);
  EXPECT_EQ(section->shownHosts.size(), 11);
  EXPECT_FALSE(section->hasMore);
  EXPECT_EQ(notifications, before + 1);
}

// Rows past the shown ten are made when first read, which may be after the host list changed and
// the index read the new hosts: they still show the hosts and texts of the search that found them,
// and every reader gets the same row object.
TEST_F(SectionTest, RowsReadAfterTheHostListChangedAreThoseOfTheirSearch) {
  setRemotes(mgr, numbered(25, u"box"_s));
  const QList<std::shared_ptr<VNHost>> hosts = mgr.remoteHosts();
  provider->updateInputString(u"box 1"_s);
  const PageModel held = provider->pageModels().first();
  const SectionModelPtr mine = held.tabs.first().sections->first();
  ASSERT_EQ(mine->sectionType, SearchSectionType::myDevice);
  ASSERT_EQ(mine->allHosts.size(), 10);
  provider->updateInputString(u"box"_s);
  const SectionModelPtr names = only(2);
  ASSERT_TRUE(names);
  ASSERT_EQ(names->allHosts.size(), 25);
  ASSERT_EQ(provider->allHits().size(), 50) << "my devices, then device names";
  EXPECT_EQ(provider->allHits().at(25 + 13), names->allHosts.at(13)) << "the search's list holds the section's rows";

  setRemotes(mgr, numbered(30, u"lab"_s));
  mgr._notifyListenersRemotesChanged();
  ASSERT_FALSE(tab(2).sections) << "the new search finds no box";

  QStringList expected;
  for (int i = 0; i < 25; ++i) expected << u"box %1"_s.arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(titlesOf(names->allHosts), expected);
  for (qsizetype i = 0; i < names->allHosts.size(); ++i) {
    const SearchHostModelPtr row = names->allHosts.at(i);
    EXPECT_EQ(row->host, hosts.at(i)) << i;
    EXPECT_EQ(row->searchText, u"box"_s) << i;
    ASSERT_TRUE(row->highlight) << i;
    EXPECT_EQ(row->highlight->hits, (QList<HitModel>{{expected.at(i), SearchHitType::name}})) << i;
    EXPECT_EQ(row, names->allHosts.at(i)) << "a second read makes no second row";
  }
  EXPECT_EQ(names->shownHosts, names->allHosts.mid(0, 10)) << "the shown rows are the list's own";
  EXPECT_EQ(titlesOf(mine->allHosts), expected.mid(10, 10)) << "a page of an earlier text keeps its rows too";
}

TEST_F(SectionTest, ExactlyTenRowsHaveNoMore) {
  setRemotes(mgr, numbered(10, u"box"_s));
  provider->updateInputString(u"box"_s);
  ASSERT_TRUE(only(2));
  EXPECT_EQ(only(2)->shownHosts.size(), 10);
  EXPECT_FALSE(only(2)->hasMore);
}

TEST_F(SectionTest, OnlineRowsComeFirstThenByCodeUnit) {
  setRemotes(mgr, {{u"r1"_s, u"abe"_s, true},
                   {u"r2"_s, u"Zed"_s, true},
                   {u"r3"_s, u"Bee"_s, false},
                   {u"r4"_s, u"aaa"_s, false},
                   {u"r5"_s, u"Ace"_s, true}});
  provider->updateInputString(u"e"_s);
  ASSERT_TRUE(only(2));
  EXPECT_EQ(titlesOf(only(2)->allHosts), (QStringList{u"Ace"_s, u"Zed"_s, u"abe"_s, u"Bee"_s}));

  mgr.addFastcodeHost(fastcodeHost(u"200000001"_s, false));
  mgr.addFastcodeHost(fastcodeHost(u"300000001"_s, true));
  mgr.addFastcodeHost(fastcodeHost(u"100000001"_s, false));
  provider->updateInputString(u"0000"_s);
  ASSERT_TRUE(only(1));
  EXPECT_EQ(titlesOf(only(1)->allHosts), (QStringList{u"300 000 001"_s, u"100 000 001"_s, u"200 000 001"_s}));
  EXPECT_EQ(only(1)->allHosts.first()->fastcode, u"300000001"_s);
}

TEST_F(SectionTest, MyDevicesRowMatchedByIpShowsNameAndIp) {
  setRemotes(mgr, {HostEntry(u"r1"_s, u"office"_s, true, u"windows"_s, u"111222333"_s)
                       .withIp(u"10.0.0.7"_s)
                       .withMac(u"AA-BB"_s)
                       .withNote(u"rack 3"_s)});
  provider->updateInputString(u"10.0"_s);
  const QList<SectionModelPtr> all = sections(0);
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all.first()->sectionType, SearchSectionType::myDevice);
  const SearchHostModelPtr row = all.first()->allHosts.first();
  ASSERT_TRUE(row->highlight);
  EXPECT_EQ(row->highlight->hits,
            (QList<HitModel>{{u"office"_s, SearchHitType::name}, {u"10.0.0.7"_s, SearchHitType::ip}}));
  EXPECT_EQ(row->title, u"office"_s);
  EXPECT_EQ(row->fastcode, u"111222333"_s);
  EXPECT_TRUE(row->canConnect);
  EXPECT_EQ(row->honverStyle, HonverStyle::textHand);
  EXPECT_EQ(row->iconColor, QColor::fromRgba(0xFF00B42A));

  // Every field that matched joins the first one, in the row's order.
  provider->updateInputString(u"3"_s);
  EXPECT_EQ(sections(0).first()->allHosts.first()->highlight->hits,
            (QList<HitModel>{{u"office"_s, SearchHitType::name},
                             {u"111222333"_s, SearchHitType::fastCode},
                             {u"rack 3"_s, SearchHitType::description}}));
}

TEST_F(SectionTest, MacIpTabHoldsTheMacSectionThenTheIpSection) {
  setRemotes(mgr, {HostEntry(u"r1"_s, u"alpha"_s).withIp(u"192.168.1.5"_s).withMac(u"00-1A-5B"_s),
                   HostEntry(u"r2"_s, u"beta"_s).withMac(u"5B-00-11"_s).withIp(u"10.1.1.1"_s)});
  provider->updateInputString(u"5"_s);
  const QList<SectionModelPtr> list = sections(3);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(titlesOf(list[0]->allHosts), (QStringList{u"00-1A-5B"_s, u"5B-00-11"_s})) << "MAC rows by MAC";
  EXPECT_EQ(titlesOf(list[1]->allHosts), QStringList{u"alpha"_s}) << "IP rows by name";
  EXPECT_EQ(list[0]->allHosts.first()->highlight->hits,
            (QList<HitModel>{{u"alpha"_s, SearchHitType::name}, {u"00-1A-5B"_s, SearchHitType::mac}}));
  EXPECT_EQ(list[1]->allHosts.first()->sectionType, SearchSectionType::macip);
}

TEST_F(SectionTest, GroupsAreWalkedDepthFirstWithoutTagTypeTwo) {
  setGroups(mgr, {{u"1"_s, u"team a"_s, {}},
                  {u"2"_s, u"team b"_s, {}},
                  {u"11"_s, u"team a1"_s, u"1"_s},
                  {u"111"_s, u"team a1x"_s, u"11"_s},
                  {u"12"_s, u"team a2"_s, u"1"_s},
                  {u"3"_s, u"team shared"_s, {}, 2},
                  {u"31"_s, u"team under shared"_s, u"3"_s}});
  provider->updateInputString(u"team"_s);
  ASSERT_TRUE(only(4));
  // Sorted by name for the rows; the walk itself keeps the tree's order.
  EXPECT_EQ(titlesOf(only(4)->allHosts),
            (QStringList{u"team a"_s, u"team a1"_s, u"team a1x"_s, u"team a2"_s, u"team b"_s}));
  QStringList walked;
  for (const auto& group : device_search_model::getAllGroupListData(*mgr.firstLvGroups())) walked << group->name;
  EXPECT_EQ(walked, (QStringList{u"team a"_s, u"team a1"_s, u"team a1x"_s, u"team a2"_s, u"team b"_s}));
  const SearchHostModelPtr row = only(4)->allHosts.first();
  EXPECT_EQ(row->iconData, 59163);
  EXPECT_EQ(row->honverStyle, HonverStyle::allHand);
  EXPECT_FALSE(row->host);
  EXPECT_TRUE(row->group);
}

TEST_F(SectionTest, HardwareKeepsTheDeviceListOrder) {
  hardware->add(5, u"socket z"_s, u"kitchen"_s);
  hardware->add(6, u"box a"_s, u"socket room"_s);
  hardware->add(6, {}, u"no name socket"_s);
  hardware->add(5, u"lamp"_s, u"hall"_s);
  provider->updateInputString(u"socket"_s);
  ASSERT_TRUE(only(5));
  EXPECT_EQ(titlesOf(only(5)->allHosts), (QStringList{u"socket z"_s, u"box a"_s, QString()}));
  const SearchHostModelPtr row = only(5)->allHosts[1];
  EXPECT_EQ(row->iconUrl, u"https://img.test/box a.png"_s);
  EXPECT_EQ(row->highlight->hits, (QList<HitModel>{{u"box a"_s, SearchHitType::name},
                                                   {u"socket room"_s, SearchHitType::description}}));
  EXPECT_EQ(row->iconColor.alpha(), 0);
  // The all tab holds the hardware section too, as its own copy.
  EXPECT_EQ(sections(0).size(), 1);
  EXPECT_NE(sections(0).first(), only(5));
}

TEST_F(SectionTest, AllTabOrderAndEmptySectionsLeftOut) {
  setRemotes(mgr, {{u"r1"_s, u"desk 7"_s}});
  mgr.addFastcodeHost(fastcodeHost(u"777000111"_s));
  setGroups(mgr, {{u"1"_s, u"room 7"_s, {}}});
  hardware->add(5, u"plug 7"_s, {});
  provider->updateInputString(u"7"_s);
  QList<std::optional<SearchSectionType>> kinds;
  for (const auto& section : sections(0)) kinds << section->sectionType;
  EXPECT_EQ(kinds, (QList<std::optional<SearchSectionType>>{SearchSectionType::fastCode, SearchSectionType::myDevice,
                                                            SearchSectionType::group, SearchSectionType::hardware}));
  EXPECT_EQ(provider->pageModels().first().tabs.size(), 7);
  EXPECT_EQ(provider->allHits().size(), 8) << "sections of two tabs are built twice";
  provider->updateInputString(u"desk"_s);
  EXPECT_FALSE(tab(1).sections);
  EXPECT_FALSE(tab(4).sections);
}

TEST(SearchTypeTest, PositionsAndTextForms) {
  const QList<SearchType> expected{SearchType::tabAll,   SearchType::tabFastCode, SearchType::tabHostName,
                                   SearchType::tabGroup, SearchType::tabMacIp,    SearchType::tabHardWare,
                                   SearchType::tabOther, SearchType::tabAll,      SearchType::tabAll};
  const QList<int> positions{0, 1, 2, 3, 4, 5, 6, 7, -1};
  for (qsizetype i = 0; i < positions.size(); ++i) EXPECT_EQ(searchTypeAtPosition(positions[i]), expected[i]) << i;
  EXPECT_EQ(toString(SearchType::tabHardWare), u"SearchType.tabHardWare"_s);
  EXPECT_EQ(toString(SearchPageWidgetType::authCodePageType), u"SearchPageWidgetType.authCodePageType"_s);
  EXPECT_EQ(toString(SearchHitType::defual), u"SearchHitType.defual"_s);
  EXPECT_EQ(toString(SearchSectionType::macip), u"SearchSectionType.macip"_s);
  EXPECT_EQ(toString(HonverStyle::textHand), u"HonverStyle.textHand"_s);
}

}  // namespace
}  // namespace search_test
