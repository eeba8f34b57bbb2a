#include <gtest/gtest.h>

#include <algorithm>

#include "host_list_fixture.h"
#include "host_order.h"

using namespace Qt::Literals::StringLiterals;
using namespace hostlist_test;
using namespace HostOrder;

namespace {

TEST(HostOrderTest, ThisPcThenOnlineHostsThenBucketsThenKeys) {
  const QList<std::shared_ptr<VNHost>> hosts{
      named(u"1"_s, u"#x"_s),  named(u"2"_s, u"Beta"_s), named(u"3"_s, u"alpha"_s),
      named(u"4"_s, u"2a"_s),  named(u"5"_s, u"张三"_s), named(u"6"_s, u"安"_s),
      named(u"7"_s, u"0 offline"_s, false), thisPc(false)};
  EXPECT_EQ(namesOf(sortHostList(hosts)),
            (QStringList{u"this pc"_s, u"2a"_s, u"alpha"_s, u"Beta"_s, u"安"_s, u"张三"_s, u"#x"_s,
                         u"0 offline"_s}))
      << "an offline host sorts after every online one, whatever its bucket";
}

TEST(HostOrderTest, ComparatorRulesCase) {
  struct Case {
    const char* why;
    std::shared_ptr<VNHost> a, b;
    int expected;  // sign
  };
  const Case cases[] = {
      {"letter case does not count", named(u"1"_s, u"B1"_s), named(u"2"_s, u"b1"_s), 0},
      {"keys compare, not raw text", named(u"1"_s, u"alpha"_s), named(u"2"_s, u"Beta"_s), -1},
      {"pinyin an before zhang", named(u"1"_s, u"安"_s), named(u"2"_s, u"张"_s), -1},
      {"pinyin of each character in turn", named(u"1"_s, u"张安"_s), named(u"2"_s, u"张三"_s), -1},
      {"digits before letters", named(u"1"_s, u"9"_s), named(u"2"_s, u"a"_s), -1},
      {"Chinese before marks", named(u"1"_s, u"张"_s), named(u"2"_s, u"(a)"_s), -1},
      {"only ASCII digits form the digit bucket", named(u"1"_s, u"٣"_s), named(u"2"_s, u"z"_s), 1},
      {"empty name sorts by partner ID", host({u"1"_s, u""_s, true, u"windows"_s, u"123"_s}),
       named(u"2"_s, u"a"_s), -1},
      {"neither name nor partner ID: first of bucket 3", host({u"1"_s, u""_s}),
       named(u"2"_s, u"#"_s), -1},
      {"online first", named(u"1"_s, u"z"_s, true), named(u"2"_s, u"a"_s, false), -1},
      {"this PC first even offline", thisPc(false), named(u"2"_s, u"0"_s, true), -1},
  };
  for (const Case& c : cases) {
    const int result = compareDisplayOrder(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.why;
    const int reverse = compareDisplayOrder(c.b, c.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.expected) << c.why << " (reversed)";
  }
}

TEST(HostOrderTest, SortKeysAndBucketsWalkGraphemeClusters) {
  EXPECT_EQ(_getHostSortKey(u"Ab1张三#"_s), u"ab1zhangsan~#"_s);
  EXPECT_EQ(_getHostSortKey(u""_s), u""_s);
  // "e" with a combining accent is one cluster: it starts with a letter but is no single letter.
  const QString accented = u"e\u0301x"_s;
  EXPECT_EQ(_nameBucket(accented), 1);
  EXPECT_EQ(_getHostSortKey(accented), u"~e\u0301x"_s);
  EXPECT_EQ(_nameBucket(u""_s), 3);
  EXPECT_EQ(_nameBucket(u"\U0001F600a"_s), 3) << "a surrogate pair is one character";
  EXPECT_FALSE(pinyinOf(u"绿"_s).isEmpty());
  EXPECT_EQ(pinyinOf(u"张"_s), u"zhang"_s) << "toneless, lower case";
}

TEST(HostOrderTest, RecentOrderPutsLatestFirstAndHostsWithoutTimeLast) {
  auto timed = [](const QString& id, const QString& name, qint64 secs) {
    auto entry = named(id, name);
    if (secs > 0) entry->lastActiveTime = QDateTime::fromSecsSinceEpoch(secs);
    return entry;
  };
  QList<std::shared_ptr<VNHost>> list{timed(u"1"_s, u"never"_s, 0), timed(u"2"_s, u"b"_s, 100),
                                      timed(u"3"_s, u"a"_s, 100), timed(u"4"_s, u"new"_s, 200)};
  EXPECT_EQ(namesOf(sortRecentHostList(list)),
            (QStringList{u"new"_s, u"a"_s, u"b"_s, u"never"_s}));
}

TEST(HostOrderTest, InsertionPlaceAndRepositioning) {
  const Compare byDisplay = compareDisplayOrder;
  EXPECT_EQ(_binarySearchForInsert({}, named(u"1"_s, u"a"_s), byDisplay), 0);
  QList<std::shared_ptr<VNHost>> list =
      sortHostList({named(u"1"_s, u"a"_s), named(u"2"_s, u"b"_s), named(u"3"_s, u"c"_s)});
  EXPECT_EQ(_binarySearchForInsert(list, named(u"9"_s, u"z"_s), byDisplay), 3);
  EXPECT_EQ(_binarySearchForInsert(list, named(u"9"_s, u"b"_s), byDisplay), 1)
      << "a new host goes before its equals";

  // "a" renamed to "d": the new object replaces the old one at its new place.
  const auto renamed = named(u"1"_s, u"d"_s);
  EXPECT_TRUE(repositionHostInSortedList(list, renamed));
  EXPECT_EQ(namesOf(list), (QStringList{u"b"_s, u"c"_s, u"d"_s}));
  EXPECT_EQ(list.last(), renamed);

  EXPECT_FALSE(repositionHostInSortedList(list, named(u"404"_s, u"a"_s)));
  EXPECT_EQ(namesOf(list), (QStringList{u"b"_s, u"c"_s, u"d"_s}));
}

TEST(HostOrderTest, TheListSortAgreesWithTheComparator) {
  const QStringList names{u"B1"_s, u"b1"_s, u"张三"_s, u"安"_s, u"#x"_s, u""_s, u"2a"_s,
                          u"alpha"_s, u"Beta"_s, u"张安"_s, u"e\u0301"_s, u"10"_s};
  QList<std::shared_ptr<VNHost>> hosts;
  for (int i = 0; i < 60; ++i) {
    hosts.append(host({u"%1"_s.arg(i), names.at((i * 7) % names.size()), i % 3 != 0, u"windows"_s,
                       i % 5 == 0 ? u"%1"_s.arg(900 + i) : QString()}));
  }
  hosts.insert(17, thisPc(false));
  hosts.insert(33, thisPc(true));
  QList<std::shared_ptr<VNHost>> byComparator = hosts;
  std::stable_sort(byComparator.begin(), byComparator.end(),
                   [](const auto& a, const auto& b) { return compareDisplayOrder(a, b) < 0; });
  EXPECT_EQ(sortHostList(hosts), byComparator);
}

TEST(HostOrderTest, ShortListsComeBackAsTheyAre) {
  const QList<std::shared_ptr<VNHost>> one{named(u"1"_s, u"a"_s)};
  const auto sorted = sortHostList(one);
  EXPECT_TRUE(sorted.isSharedWith(one));
  EXPECT_TRUE(sortHostList({}).isEmpty());
}

}  // namespace
