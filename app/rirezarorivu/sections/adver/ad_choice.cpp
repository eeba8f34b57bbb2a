/*
 * Picks the ad to show at a position from a list of campaigns. getFilterData finds the campaign to
 * start from, findCampaign walks on from there, and chainOf reduces a campaign to one ad with one
 * picture, which is then flattened into an AdvertisementInfo. The view and click counters decide
 * whether an ad is used up, and the last visit decides whether its interval has passed. The walk
 * may reset or remove counters; this changes the snapshot at once, so later steps of the same walk
 * see it.
 */
#include "ad_choice.h"

#include <QtCore/QDateTime>

#include <cmath>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kDayMs = 86400000;

// Rounded down to whole seconds, the unit in which the start and end texts are compared.
qint64 nowSeconds() { return vn::toolkit::nowMs() / 1000; }

// A time text that is not a number counts as 0.
qint64 secondsOf(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? value : 0;
}

// The start belongs to the window and the end does not: with 100 and 200, the item is valid from
// 100 to 199. An empty text or "0" leaves that side open. A text that is not a number reads as 0,
// so as an end it has already passed, while as a start it holds nothing back.
bool isValidItem(bool enabled, const QString& start, const QString& end) {
  if (!enabled) return false;
  const qint64 now = nowSeconds();
  if (!end.isEmpty() && end != u"0" && now >= secondsOf(end)) return false;
  if (!start.isEmpty() && start != u"0" && now < secondsOf(start)) return false;
  return true;
}

// An unknown or missing condition is false, which callers take as "not used up".
bool judge(qint64 count, qint64 threshold, const QString& condition) {
  if (condition == u"gt") return count > threshold;
  if (condition == u"eq") return count == threshold;
  if (condition == u"lt") return count < threshold;
  if (condition == u"ge") return count >= threshold;
  if (condition == u"le") return count <= threshold;
  return false;
}

// The connective walk: the rule's type joins its value to the result so far; "and" after false
// and "or" after true stop it, as does any other connective.
template <typename Evaluate>
bool joinRules(std::optional<bool> result, const QList<Rule>& rules, Evaluate evaluate) {
  for (const Rule& rule : rules) {
    // The first rule only supplies the starting value; its own connective is not looked at.
    if (!result) {
      result = evaluate(rule);
      continue;
    }
    const QString connective = rule.type.value_or(QString());
    if (connective == u"and") {
      // Leaving the loop means there is no precedence: in "false and x or true" the walk ends at
      // the first false and the last rule is never evaluated.
      if (!*result) break;
    } else if (connective == u"or") {
      if (*result) break;
    } else {
      break;
    }
    // Plain assignment is enough: here "and" has true on its left and "or" has false, so the
    // joined value equals that of the new rule.
    result = evaluate(rule);
  }
  return result.value_or(false);
}

// Compares one counter with the rule's threshold and then folds the child rules into that
// judgement, calling itself for each child so that deeper levels are settled first. Example: 3
// views against "gt 2" is true; a child "and clicks_num ge 1" with no clicks makes the whole rule
// false.
bool evaluateRule(const Rule& rule, const QString& positionKey, const QString& adId,
                  const AdChoiceCounters& counters) {
  bool ok = false;
  qint64 threshold = rule.value.value_or(u"0"_s).toLongLong(&ok);
  if (!ok) threshold = 0;
  const QString column = rule.column.value_or(QString());
  // A column other than the two below keeps the count at 0 and is still judged, so "lt 5" holds
  // for it.
  qint64 count = 0;
  if (column == u"views_num") count = counters.viewCount(adId, positionKey);
  else if (column == u"clicks_num") count = counters.clickCount(adId, positionKey);
  const bool judgement = judge(count, threshold, rule.condition.value_or(QString()));
  if (!rule.child || rule.child->isEmpty()) return judgement;
  // The first child is joined to the judgement by its own connective.
  std::optional<bool> result = judgement;
  for (const Rule& child : *rule.child) {
    const QString connective = child.type.value_or(QString());
    if (connective == u"and") {
      if (!*result) break;
    } else if (connective == u"or") {
      if (*result) break;
    } else {
      break;
    }
    result = evaluateRule(child, positionKey, adId, counters);
  }
  return *result;
}

// Rates one dimension by how near it is to the slot, the same in both directions: for a slot of
// 100, sizes 50 and 200 both give 0.5 and 100 gives 1. The zero tests prevent a division by zero.
double ratio(double size, double slot) {
  if (size < slot) return slot == 0 ? 0 : size / slot;
  return size == 0 ? 0 : slot / size;
}

}  // namespace

std::optional<AdvertisementCache> AdChoiceCounters::find(const QString& adId, const QString& type) const {
  const auto it = _records.constFind(adId);
  if (it == _records.cend()) return std::nullopt;
  // The hash holds one record per ad id, so the position has to be checked on the record itself. A
  // blank record from reset fails here, as it carries no ad id.
  if (it->ad_id.value_or(QString()) != adId || it->type.value_or(QString()) != type) return std::nullopt;
  return *it;
}

qint64 AdChoiceCounters::viewCount(const QString& adId, const QString& type) const {
  const auto record = find(adId, type);
  return record ? record->view_num.value_or(0) : 0;
}

qint64 AdChoiceCounters::clickCount(const QString& adId, const QString& type) const {
  const auto record = find(adId, type);
  return record ? record->click_num.value_or(0) : 0;
}

// Without a record this is 0, the start of the epoch, so to canShowAd an ad that was never shown
// looks as if its interval passed long ago.
qint64 AdChoiceCounters::lastVisitTime(const QString& adId, const QString& type) const {
  const auto record = find(adId, type);
  return record ? record->last_visit_time.value_or(0) : 0;
}

// The ad id and type are left unset on purpose of the lookup: find then rejects the record and the
// counts read as 0.
void AdChoiceCounters::reset(const QString& adId) {
  AdvertisementCache blank;
  blank.cam_id = 0;
  blank.view_num = 0;
  blank.click_num = 0;
  _records.insert(adId, blank);
  _resets.append(adId);
}

// The id is noted even if the snapshot has no record for it. Resets and removals are kept in
// separate lists, each in its own order.
void AdChoiceCounters::remove(const QString& adId) {
  _records.remove(adId);
  _removals.append(adId);
}

bool RuleUtils::calculateResult(const QList<Rule>& rules, const QString& positionKey, const QString& adId,
                                const AdChoiceCounters& counters) {
  // An ad without rules is never used up, so filterAdvertisement stops at it as soon as its level
  // is reached.
  if (rules.isEmpty()) return false;
  return joinRules(std::nullopt, rules,
                   [&](const Rule& rule) { return evaluateRule(rule, positionKey, adId, counters); });
}

// The interval must be exceeded, not just reached: with "d" and 2, more than 172800000 ms must
// have gone by. A month counts as 30 days, or 2592000000 ms, which needs 64-bit arithmetic. An
// unknown unit or a value of 0 or less sets no limit.
bool RuleUtils::canShowAd(const QString& unit, qint64 value, qint64 lastVisitMs) {
  if (value <= 0) return true;
  const qint64 elapsed = vn::toolkit::nowMs() - lastVisitMs;
  if (unit == u"d") return value * kDayMs < elapsed;
  if (unit == u"m") return value * kDayMs * 30 < elapsed;
  return true;
}

bool RuleUtils::internalAllow(const Campaign& campaign, const Advertisement* ad, const AdChoiceCounters& counters) {
  if (!ad) return false;
  return internalAllowAdvertisementId(campaign, QString::number(ad->advertisement_id), counters);
}

bool RuleUtils::internalAllowAdvertisementId(const Campaign& campaign, const QString& adId,
                                             const AdChoiceCounters& counters) {
  // Visits are looked up under the campaign's adver_type, the same text chainOf passes as position
  // key for the rules.
  return canShowAd(campaign.interval_unit, campaign.interval_value,
                   counters.lastVisitTime(adId, campaign.adver_type));
}

bool CampaignUtils::isCampaignsValid(const Campaign& campaign) {
  return isValidItem(campaign.is_valid, campaign.effective_time, campaign.expire_time_ts);
}

bool CampaignUtils::isAdvertisementValid(const Advertisement& ad, bool isTextAd) {
  // A picture ad needs at least one media entry; a text ad may have none.
  if (ad.medias.isEmpty() && !isTextAd) return false;
  return isValidItem(ad.is_valid, ad.effective_time_ts, ad.expire_time_ts);
}

// Looks up an hour mask under the weekday, "1" for Monday to "7" for Sunday, or under the month,
// "1" to "12". Bit n stands for local hour n: 1536 has bits 9 and 10 set and allows 9:00 to 10:59.
// The value -1 allows the whole day, and a day or month without an entry allows nothing.
bool CampaignUtils::isMatchTiming(const Advertisement& ad) {
  if (!ad.timingEnabled) return true;
  if (ad.timings.isEmpty()) return false;
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs());
  QString key;
  if (ad.timing_type_id == 1) key = QString::number(now.date().dayOfWeek());
  else if (ad.timing_type_id == 2) key = QString::number(now.date().month());
  const auto it = ad.timings.constFind(key);
  if (it == ad.timings.cend()) return false;
  if (*it == -1) return true;
  return (*it >> now.time().hour()) & 1;
}

// The pointer leads into the campaign's own list, so it is valid only while that campaign lives
// and its list is unchanged. getFirstMedia follows the same rule.
const Advertisement* CampaignUtils::getFirstAdvertisement(const Campaign& campaign) {
  return campaign.advertisements.isEmpty() ? nullptr : &campaign.advertisements.first();
}

const Media* CampaignUtils::getFirstMedia(const Advertisement& ad) {
  return ad.medias.isEmpty() ? nullptr : &ad.medias.first();
}

// Flattens only the first ad and its first picture, which is enough once chainOf has cut both
// lists down to one entry.
std::optional<adver::AdvertisementInfo> CampaignUtils::convertAdvertisementInfo(const Campaign& campaign, int index) {
  const Advertisement* ad = getFirstAdvertisement(campaign);
  if (!ad) return std::nullopt;
  adver::AdvertisementInfo info;
  info.advertisementId = ad->advertisement_id;
  info.camId = campaign.campaign_id;
  info.title = ad->title;
  // A text ad may have no picture; the media fields then keep their starting values.
  if (const Media* media = getFirstMedia(*ad)) {
    info.mediaUrl = media->media_url;
    info.mediaType = media->content_type;
    info.mediaId = media->media_id;
    info.positionId = media->position_id;
    info.bannerId = media->banner_id;
  }
  info.createtime = ad->effective_time_ts;
  info.target = ad->target;
  info.description = ad->description;
  info.landingUrl = ad->landing_url;
  info.trackUrl = ad->track_url;
  info.userId = campaign.user_id;
  info.adType = campaign.adver_type;
  info.ruleList = ad->rules;
  info.free = campaign.is_free;
  info.position = index;
  info.isExternal = ad->is_external;
  info.resetCache = ad->resetMark;
  info.isLoop = campaign.is_loop;
  return info;
}

// Climbs the chain in a single pass: a used-up ad raises the expected level by one, so the list
// has to be in level order. With levels 1, 2, 3 and the first used up, the ad of level 2 is
// returned. A level whose ads are all invalid or out of their hours blocks the levels above it.
std::optional<Advertisement> AdvertisementFilter::filterAdvertisement(const QList<Advertisement>& ads,
                                                                      const QString& positionKey, bool isTextAd,
                                                                      const AdChoiceCounters& counters) {
  qint64 expectedLevel = 1;
  for (const Advertisement& ad : ads) {
    if (!CampaignUtils::isAdvertisementValid(ad, isTextAd) || !CampaignUtils::isMatchTiming(ad)) continue;
    if (ad.level != expectedLevel) continue;
    const bool usedUp = RuleUtils::calculateResult(ad.rules, positionKey, QString::number(ad.advertisement_id), counters);
    if (!usedUp) return ad;
    ++expectedLevel;
  }
  return std::nullopt;
}

std::optional<Media> AdvertisementFilter::filterMedia(const QList<Media>& medias, int width, int height) {
  std::optional<Media> best;
  double bestScore = 0;
  for (const Media& media : medias) {
    if (media.media_url.isEmpty()) continue;
    const double score = ratio(double(media.width), width) + ratio(double(media.height), height);
    // A perfect fit scores 2. For a slot of 300 by 200, a picture of 150 by 100 scores 1 and one
    // of 600 by 200 scores 1.5 and wins. On a tie the earlier picture stays, while a best that
    // scored 0 gives way to the next candidate.
    if (!best || bestScore == 0 || std::abs(2 - score) < std::abs(2 - bestScore)) {
      best = media;
      bestScore = score;
    }
  }
  return best;
}

namespace {

// The ad of a campaign to show, with its picture narrowed to the best fit; none when the campaign
// has nothing to show. A used-up campaign that does not loop starts again at its first ad.
std::optional<QList<Advertisement>> chainOf(const Campaign& campaign, const AdChoiceInput& input,
                                            AdChoiceCounters& counters) {
  const QList<Advertisement>& ads = campaign.advertisements;
  std::optional<Advertisement> chosen =
      AdvertisementFilter::filterAdvertisement(ads, campaign.adver_type, input.isTextAd, counters);
  // A loop campaign does not restart here; it returns nothing below, and findCampaign moves on to
  // the next one.
  if (!chosen && !campaign.is_loop && !ads.isEmpty()) {
    Advertisement first = ads.first();
    // The reset must come before the interval test, which would otherwise still see the old visit.
    // It stays in force even if a later test returns nothing.
    counters.reset(QString::number(first.advertisement_id));
    if (!RuleUtils::internalAllow(campaign, &first, counters)) return std::nullopt;
    if (first.medias.isEmpty() && !input.isTextAd) return std::nullopt;
    const std::optional<Media> media = AdvertisementFilter::filterMedia(first.medias, input.width, input.height);
    if (!media && !input.isTextAd) return std::nullopt;
    if (!first.medias.isEmpty() && media) first.medias = {*media};
    first.resetMark = true;
    return QList<Advertisement>{first};
  }
  // An ad that is not used up is still held back until its campaign's interval has passed.
  if (!chosen || ads.isEmpty() || !RuleUtils::internalAllow(campaign, &*chosen, counters)) return std::nullopt;
  if (chosen->medias.isEmpty() && !input.isTextAd) return std::nullopt;
  const std::optional<Media> media = AdvertisementFilter::filterMedia(chosen->medias, input.width, input.height);
  if (!media && !input.isTextAd) return std::nullopt;
  if (!chosen->medias.isEmpty() && media) chosen->medias = {*media};
  return QList<Advertisement>{*chosen};
}

std::optional<Campaign> filterCampaign(const Campaign& campaign, const AdChoiceInput& input,
                                       AdChoiceCounters& counters) {
  // These tests come before chainOf because chainOf can reset counters, which must not happen for
  // a campaign that is out of its window or blocked.
  if (!CampaignUtils::isCampaignsValid(campaign)) return std::nullopt;
  if (input.marketingBlocked && CampaignUtils::isMarkingCampaign(campaign)) return std::nullopt;
  std::optional<QList<Advertisement>> ads = chainOf(campaign, input, counters);
  if (!ads || ads->isEmpty()) return std::nullopt;
  // Works on a copy, so the input list keeps its full chains for a second pass of the walk.
  Campaign narrowed = campaign;
  narrowed.advertisements = *ads;
  return narrowed;
}

// Where the walk starts: at the campaign of the last shown ad once its interval has passed; -1
// while it runs.
int showCampaignPosition(const AdChoiceInput& input, const AdChoiceCounters& counters) {
  if (!input.lastShown || input.lastShown->advertisementId.isEmpty() || input.lastShown->camId.isEmpty()) return 0;
  for (int i = 0; i < input.campaigns.size(); ++i) {
    const Campaign& campaign = input.campaigns.at(i);
    if (QString::number(campaign.campaign_id) != input.lastShown->camId) continue;
    return RuleUtils::internalAllowAdvertisementId(campaign, input.lastShown->advertisementId, counters) ? i : -1;
  }
  // The campaign shown last is no longer in the list, so the walk begins at the front.
  return 0;
}

std::optional<std::pair<Campaign, int>> findCampaign(const AdChoiceInput& input, int start,
                                                     AdChoiceCounters& counters) {
  const int n = int(input.campaigns.size());
  int current = start;
  // Twice the length leaves room for the rest of the list and then at least one full cycle with
  // cleared counters. With three campaigns and start 2, the order is 2, 0, 1, 2, 0, 1.
  for (int attempt = 0; attempt < 2 * n; ++attempt) {
    const Campaign& campaign = input.campaigns.at(current);
    if (std::optional<Campaign> found = filterCampaign(campaign, input, counters)) return std::pair{*found, current};
    // A campaign that does not loop ends the walk when it has nothing to show; those behind it are
    // not tried.
    if (!campaign.is_loop) return std::nullopt;
    if (++current == n) {
      // Every loop campaign has been shown through: start the cycle over from clean counters.
      for (const Campaign& each : input.campaigns) {
        for (const Advertisement& ad : each.advertisements) counters.remove(QString::number(ad.advertisement_id));
      }
      current = 0;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<QList<adver::AdvertisementInfo>> AdvertisementFilter::getFilterData(const AdChoiceInput& input,
                                                                                  AdChoiceCounters& counters) {
  if (input.campaigns.isEmpty()) return std::nullopt;
  const int start = showCampaignPosition(input, counters);
  // An empty list means the interval of the last shown ad is still running, whereas no value means
  // that nothing was found. The range test also guards the index that findCampaign uses.
  if (start < 0 || start >= input.campaigns.size()) return QList<adver::AdvertisementInfo>{};
  const std::optional<std::pair<Campaign, int>> found = findCampaign(input, start, counters);
  if (!found) return std::nullopt;
  QList<adver::AdvertisementInfo> infos;
  if (auto info = CampaignUtils::convertAdvertisementInfo(found->first, 0)) infos.append(*info);
  return infos;
}
