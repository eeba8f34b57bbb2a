/*
 * Checks which ad AdvertisementFilter picks from hand-made campaigns, and checks the rule, media
 * and validity helpers by themselves. Small builders make campaigns that pass the filter as they
 * are, and each test changes the one property it is about. The fixture holds the counters, the
 * last shown ad, the marketing block and a manual clock, and hands them to each choice. A choice
 * does not count its own showing here, so a test calls count() to state the views before it
 * chooses again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ad_choice.h"
#include "manual_time_source.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kHourMs = 3600 * 1000;
// Serves as the position, the campaign's adver_type and the counter's type, which have to agree
// for a record to be found.
const QString kHome = u"VN_UIKIT_HOME"_s;

// The id comes from the size, 440 by 240 giving 440240, so media of equal size share an id and are
// told apart by their URL.
Media media(int w, int h, const QString& url = u"http://m/p.png"_s) {
  Media m;
  m.media_id = w * 1000 + h;
  m.width = w;
  m.height = h;
  m.media_url = url;
  return m;
}

// The type is the connective to the rule before it ("and", "or"); the first rule of a list has an
// empty one.
Rule rule(const QString& type, const QString& column, const QString& condition, const QString& value,
          std::optional<QList<Rule>> child = std::nullopt) {
  return Rule{.type = type, .column = column, .condition = condition, .value = value, .child = std::move(child)};
}

// Its single media has exactly the slot size that choose() asks for. Without rules the ad is not
// used up, however often it was seen.
Advertisement ad(qint64 id, qint64 level, QList<Rule> rules = {}) {
  Advertisement a;
  a.advertisement_id = id;
  a.level = level;
  a.is_valid = true;
  a.rules = std::move(rules);
  a.medias = {media(440, 240)};
  return a;
}

Campaign campaign(qint64 id, QList<Advertisement> ads, bool loop = false) {
  Campaign c;
  c.campaign_id = id;
  c.is_valid = true;
  c.adver_type = kHome;
  c.user_id = u"300001"_s;
  c.is_loop = loop;
  c.advertisements = std::move(ads);
  return c;
}

AdvertisementCache counter(qint64 adId, qint64 views, qint64 clicks = 0, qint64 lastMs = 0) {
  return AdvertisementCache{.cam_id = 0, .type = kHome, .ad_id = QString::number(adId), .view_num = views,
                            .click_num = clicks, .last_visit_time = lastMs};
}

class AdChoice : public ::testing::Test {
 protected:
  // Gives none both when the filter returns no list and when it returns an empty one.
  std::optional<adver::AdvertisementInfo> choose(QList<Campaign> campaigns, bool isText = false) {
    AdChoiceInput input{.campaigns = std::move(campaigns), .width = 440, .height = 240, .positionKey = kHome,
                        .isTextAd = isText, .key = kHome + u"_300001"_s, .lastShown = lastShown,
                        .marketingBlocked = blocked};
    // Passes the fixture's own counters, so a test can read the removals and resets of the walk
    // afterwards.
    const auto infos = AdvertisementFilter::getFilterData(input, counters);
    if (!infos || infos->isEmpty()) return std::nullopt;
    return infos->first();
  }
  // Replaces the ad's record, keeps those of other ads and builds new counters from them, so marks
  // from an earlier choice do not carry over.
  void count(const AdvertisementCache& record) { records.insert(*record.ad_id, record); counters = AdChoiceCounters(records); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after clock because members are initialized in that order and it takes the clock.
  vn::toolkit::ScopedTimeSource scope{clock};
  QHash<QString, AdvertisementCache> records;
  AdChoiceCounters counters;
  std::optional<AdvertisementCacheData> lastShown;
  bool blocked = false;
};

}  // namespace

TEST_F(AdChoice, ViewRuleUsesTheAdUpAfterTheThirdViewAndAChildClickAfterOne) {
  const Rule views = rule(u""_s, u"views_num"_s, u"ge"_s, u"3"_s,
                          QList<Rule>{rule(u"or"_s, u"clicks_num"_s, u"ge"_s, u"1"_s)});
  const QList<Campaign> list{campaign(1, {ad(10, 1, {views}), ad(11, 2)})};
  struct Case { qint64 views; qint64 clicks; qint64 expected; };
  // With 2 views and no click neither 2 >= 3 nor 0 >= 1 holds, so ad 10 stays. Three views meet
  // the rule itself; at 1 view and 1 click the child meets it instead, and ad 11 follows.
  for (const Case c : {Case{0, 0, 10}, Case{2, 0, 10}, Case{3, 0, 11}, Case{1, 1, 11}}) {
    count(counter(10, c.views, c.clicks));
    const auto chosen = choose(list);
    ASSERT_TRUE(chosen) << c.views << "/" << c.clicks;
    EXPECT_EQ(chosen->advertisementId, c.expected) << c.views << "/" << c.clicks;
  }
}

TEST_F(AdChoice, ChainExpectsTheNextLevel) {
  const Rule once = rule(u""_s, u"views_num"_s, u"ge"_s, u"1"_s);
  // Levels 1, 1, 2: the second level-1 ad is never shown.
  const QList<Campaign> list{campaign(1, {ad(10, 1, {once}), ad(11, 1, {once}), ad(12, 2)})};
  EXPECT_EQ(choose(list)->advertisementId, 10);
  // One view uses up ad 10 at level 1, so the walk looks for level 2. Ad 11 is passed over
  // although it has no views of its own.
  count(counter(10, 1));
  EXPECT_EQ(choose(list)->advertisementId, 12);
}

TEST_F(AdChoice, RuleConnectivesStopTheWalk) {
  // A true result means the ad is used up, not that it may be shown.
  struct Case { QList<Rule> rules; bool expected; };
  const QString views = u"views_num"_s;
  // Each case is worked out against 2 views. In the third, 2 >= 1 holds, "and" 2 > 5 does not, and
  // "or" 2 == 2 makes it true again. The last four fix how unknown input behaves: an unknown
  // connective leaves true standing, an unknown condition is false, and an unknown column or an
  // unreadable value still gives true in these comparisons.
  count(counter(5, 2));
  const Case cases[] = {
      {{}, false},
      // [a, "and" b, "or" c] with a false stops at b, whatever c says.
      {{rule(u""_s, views, u"le"_s, u"1"_s), rule(u"and"_s, views, u"eq"_s, u"2"_s), rule(u"or"_s, views, u"eq"_s, u"2"_s)}, false},
      {{rule(u""_s, views, u"ge"_s, u"1"_s), rule(u"and"_s, views, u"gt"_s, u"5"_s), rule(u"or"_s, views, u"eq"_s, u"2"_s)}, true},
      {{rule(u""_s, views, u"eq"_s, u"2"_s), rule(u"or"_s, views, u"lt"_s, u"0"_s)}, true},
      {{rule(u""_s, views, u"le"_s, u"1"_s), rule(u"or"_s, views, u"eq"_s, u"2"_s)}, true},
      {{rule(u""_s, views, u"eq"_s, u"2"_s), rule(u"xor"_s, views, u"lt"_s, u"0"_s)}, true},
      {{rule(u""_s, views, u"??"_s, u"2"_s)}, false},
      {{rule(u""_s, u"other"_s, u"eq"_s, u"0"_s)}, true},
      {{rule(u""_s, views, u"ge"_s, u"x"_s)}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(RuleUtils::calculateResult(cases[i].rules, kHome, u"5"_s, counters), cases[i].expected) << i;
}

TEST_F(AdChoice, MediaFitsTheSlot) {
  // The larger media comes first but exceeds the 440 by 240 slot, so the one that fits wins.
  EXPECT_EQ(AdvertisementFilter::filterMedia({media(880, 480), media(400, 240)}, 440, 240)->width, 400);
  // Of two equally good media the earlier one is taken.
  const auto equal = AdvertisementFilter::filterMedia({media(220, 240, u"a"_s), media(220, 240, u"b"_s)}, 440, 240);
  EXPECT_EQ(equal->media_url, u"a"_s);
  // An exact fit without a URL is still no choice.
  EXPECT_FALSE(AdvertisementFilter::filterMedia({media(440, 240, QString())}, 440, 240));
  EXPECT_EQ(AdvertisementFilter::filterMedia({media(0, 0, u"a"_s), media(10, 10, u"b"_s)}, 440, 240)->media_url, u"b"_s);
}

TEST_F(AdChoice, IntervalOfTheLastShownCampaign) {
  Campaign daily = campaign(1, {ad(10, 1)});
  daily.interval_unit = u"d"_s;
  daily.interval_value = 1;
  // The daily campaign stands second, so picking its ad below cannot come from list order.
  const QList<Campaign> list{campaign(2, {ad(20, 1)}), daily};
  lastShown = AdvertisementCacheData{.advertisementId = u"10"_s, .camId = u"1"_s};
  // After 23 of 24 hours nothing is shown at all; ad 20 of the other campaign does not step in.
  count(counter(10, 1, 0, clock->nowMs() - 23 * kHourMs));
  EXPECT_FALSE(choose(list));
  count(counter(10, 1, 0, clock->nowMs() - 25 * kHourMs));
  EXPECT_EQ(choose(list)->advertisementId, 10);
  // No campaign 77 is in the list, so the interval no longer holds and the choice starts at the
  // first campaign.
  lastShown = AdvertisementCacheData{.advertisementId = u"99"_s, .camId = u"77"_s};  // withdrawn
  EXPECT_EQ(choose(list)->advertisementId, 20);
}

TEST_F(AdChoice, ValidityTimes) {
  // The validity times are in seconds, while the clock gives milliseconds.
  const qint64 now = clock->nowMs() / 1000;
  struct Case { QString start; QString end; bool valid; };
  // An end of "0" means no end, but an unreadable end makes the campaign invalid, whereas an
  // unreadable start is ignored. The end itself is excluded: one equal to now is over, now + 1 is
  // still valid.
  const Case cases[] = {{u""_s, u"0"_s, true},
                        {u""_s, u"x"_s, false},
                        {u"x"_s, u""_s, true},
                        {QString::number(now + 10), u""_s, false},
                        {u"0"_s, QString::number(now), false},
                        {u""_s, QString::number(now + 1), true}};
  for (const Case& c : cases) {
    Campaign item = campaign(1, {});
    item.effective_time = c.start;
    item.expire_time_ts = c.end;
    EXPECT_EQ(CampaignUtils::isCampaignsValid(item), c.valid) << c.start.toStdString() << "/" << c.end.toStdString();
  }
}

TEST_F(AdChoice, LoopCampaignsHandOverAndStartOverFromCleanCounters) {
  const Rule once = rule(u""_s, u"views_num"_s, u"ge"_s, u"1"_s);
  const QList<Campaign> list{campaign(1, {ad(10, 1, {once})}, true), campaign(2, {ad(20, 1, {once})}, true)};
  // Campaign 1 is used up after one view, so campaign 2 takes over.
  count(counter(10, 1));
  EXPECT_EQ(choose(list)->advertisementId, 20);
  // Now both are used up. The walk marks the counters of both for removal and begins again with ad
  // 10.
  count(counter(20, 1));
  const auto chosen = choose(list);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->advertisementId, 10);
  EXPECT_EQ(counters.removals(), (QStringList{u"10"_s, u"20"_s}));
}

TEST_F(AdChoice, UsedUpCampaignShowsItsFirstAdWithTheResetMark) {
  const Rule once = rule(u""_s, u"views_num"_s, u"ge"_s, u"1"_s);
  count(counter(10, 1));
  // Without the loop mark the used-up campaign is not removed but reset: its first ad comes back
  // and resetCache tells the caller to blank the record after the showing.
  const auto chosen = choose({campaign(1, {ad(10, 1, {once})})});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->advertisementId, 10);
  EXPECT_EQ(chosen->resetCache, true);
  EXPECT_EQ(counters.resets(), QStringList{u"10"_s});
  // The walk has zeroed the count in its counters; the fixture's records still hold the 1 view.
  EXPECT_EQ(counters.viewCount(u"10"_s, kHome), 0);
}

TEST_F(AdChoice, TextSlotsAndTheMarketingBlock) {
  Advertisement text = ad(30, 1);
  text.medias.clear();
  text.title = u"Search offer"_s;
  // An ad without media cannot fill an image slot; the same ad is accepted for a text slot below.
  EXPECT_FALSE(choose({campaign(3, {text})}, false));
  const auto chosen = choose({campaign(3, {text})}, true);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->title, u"Search offer"_s);
  EXPECT_FALSE(chosen->mediaUrl);

  Campaign marketing = campaign(4, {ad(40, 1)});
  marketing.type = u"marketing"_s;
  // Shown while the block is off, so the empty result after it is due to the block alone.
  EXPECT_EQ(choose({marketing})->advertisementId, 40);
  blocked = true;
  EXPECT_FALSE(choose({marketing}));
}

TEST_F(AdChoice, FlatteningCarriesTheCampaign) {
  Campaign c = campaign(9, {ad(90, 1)});
  // The first media is too large for the slot, so the URL checked below must come from the chosen
  // media and not simply from the first.
  c.advertisements.first().medias = {media(880, 480, u"big"_s), media(400, 240, u"small"_s)};
  c.advertisements.first().track_url = u"http://t/1"_s;
  const auto info = choose({c});
  ASSERT_TRUE(info);
  EXPECT_EQ(info->camId, 9);
  EXPECT_EQ(info->mediaUrl, u"small"_s);
  EXPECT_EQ(info->adType, kHome);
  EXPECT_EQ(info->userId, u"300001"_s);
  EXPECT_EQ(info->trackUrl, u"http://t/1"_s);
  EXPECT_EQ(info->isLoop, false);
  // The campaign has no expiry set, and the flattened ad leaves it unset too.
  EXPECT_FALSE(info->expiretime);
}
