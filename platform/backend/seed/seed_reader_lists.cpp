// The seed's per-account lists (recents, partner-ID records, mobile grants), its smart hardware,
// and the group tree as the back end answers it.

#include <QtCore/QJsonArray>

#include <algorithm>
#include <functional>

#include "seed_reader.h"
#include "seed_values.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

using seed_values::idText;
using seed_values::integerOf;
using seed_values::quoted;

// The keys of a partner-ID record: the record's own and those of the state it carries.
const QSet<QString>& fastcodeRecordKeys() {
  // Built on the first call and then shared by reference. readFastcodeRecords hands this set to
  // onlyKeys, so a record with a key not listed here is refused, and a new record field has to be
  // added here before a seed can use it.
  static const QSet<QString> keys{
      u"fastcode"_s,      u"record_id"_s, u"memo"_s,       u"create_time"_s,
      u"state"_s,         u"addr"_s,      u"version"_s,    u"ip"_s,
      u"serverip"_s,      u"server_ip"_s, u"login_time"_s, u"status_code"_s,
      u"new_server"_s,    u"osname"_s,    u"os_name"_s,    u"origin_server_ip"_s,
      u"owned_fastcode"_s};
  return keys;
}

const QSet<QString>& hardwareKeys() {
  // The whitelist for one entry of "hardware", applied in readHardwareItem. Unbound devices are
  // checked against their own, shorter list in readUnboundHardware.
  static const QSet<QString> keys{
      u"device_id"_s,   u"device_type"_s, u"hardware_type"_s,  u"isenable"_s,  u"ispowerboard"_s,
      u"logo_x150"_s,   u"mac"_s,         u"model"_s,          u"version"_s,   u"name"_s,
      u"description"_s, u"outletcount"_s, u"service_type"_s,   u"sn"_s,        u"type"_s,
      u"remote_ids"_s,  u"remotes"_s,     u"delays"_s,         u"memos"_s,     u"address"_s,
      u"create_time"_s, u"hardwareid"_s,  u"hardware_label"_s, u"logo_x100"_s, u"logo_x200"_s,
      u"owner_id"_s,    u"state"_s,       u"hardware_sn"_s,    u"upgradeurl"_s, u"power_protects"_s};
  return keys;
}

// Sort key for siblings in buildGroups. An order_id written as text counts as missing, since
// integerOf takes JSON numbers only: order ids 2, none and 1 sort as 1, 2, none.
qint64 orderOf(const QJsonObject& group) {
  // Groups without an order id come after those with one, as the host list sorts them.
  return integerOf(group.value(u"order_id"_s)).value_or(999'999'999);
}

}  // namespace

// Needs the accounts and their hosts to be read already, because each device is checked against
// its owner and filed under that account. A seed without "hardware" passes, but an explicit null
// does not, as null is neither undefined nor a list.
bool SeedReader::readHardware(const QJsonValue& hardware) {
  if (hardware.isUndefined()) return true;
  if (!hardware.isArray()) return fault(u"/hardware"_s, u"\"hardware\" is a list"_s);
  const QJsonArray list = hardware.toArray();
  // Both maps live across the whole list and lead from a device id or serial number to the pointer
  // of the device that used it first, so duplicates are found between devices of different
  // accounts too.
  QHash<qint64, QString> ids;
  QHash<QString, QString> serials;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString pointer = u"/hardware/"_s + QString::number(i);
    if (!list.at(i).isObject()) return fault(pointer, u"a device is a JSON object"_s);
    if (!readHardwareItem(list.at(i).toObject(), pointer, ids, serials)) return false;
  }
  return true;
}

// Checks one device in full before anything is stored: first its own id and serial number, then
// its owner, then the hosts and power rules that are named in messages by the device id. Only a
// device that passes is entered in the two maps and in its owner's list.
bool SeedReader::readHardwareItem(const QJsonObject& item, const QString& pointer,
                                  QHash<qint64, QString>& ids, QHash<QString, QString>& serials) {
  if (!onlyKeys(item, pointer, hardwareKeys())) return false;
  // The id must be a JSON number: 12 passes, while 0, -3, 1.5 and the text "12" are refused.
  const auto id = integerOf(item.value(u"device_id"_s));
  if (!id || *id <= 0)
    return fault(pointer, u"device without a device_id (a whole number above 0)"_s);
  const QString name = QString::number(*id);
  if (ids.contains(*id)) {
    return fault(pointer, u"duplicate device id "_s + name + u" (first at line "_s +
                              QString::number(lineOf(ids.value(*id))) + u')');
  }
  // A missing or non-text "sn" becomes empty text here, so the one test below covers missing,
  // empty and numeric serial numbers.
  const QString sn = item.value(u"sn"_s).toString();
  if (sn.isEmpty())
    return fault(pointer, u"device "_s + name + u" without a serial number (\"sn\")"_s);
  if (serials.contains(sn)) {
    return fault(pointer, u"device "_s + name + u": serial number "_s + quoted(sn) +
                              u" is used by the device at line "_s +
                              QString::number(lineOf(serials.value(sn))));
  }
  if (!integerOf(item.value(u"type"_s)))
    return fault(pointer, u"device "_s + name + u" without a type"_s);
  // idText brings the number 7 and the text "7" to the same key, which has to be there in _byUser.
  // This check must come before checkHost, which dereferences owner, and before the append at the
  // end.
  const auto owner = idText(item.value(u"owner_id"_s));
  if (!owner || !_seed._byUser.contains(*owner)) {
    return fault(pointer, u"device "_s + name + u": owner_id names no account"_s);
  }
  // Shared by both host lists below. The fault is placed at the entry itself rather than at the
  // device, and an entry that is no identifier at all is reported as "" in quotes.
  const auto checkHost = [&](const QJsonValue& value, const QString& at) {
    const auto remoteId = idText(value);
    if (remoteId && isHostOf(*remoteId, *owner)) return true;
    return fault(at, u"device "_s + name + u": "_s + quoted(remoteId.value_or(QString())) +
                         u" is no host of its account"_s);
  };
  // The list is optional: a missing one reads as an empty array and the loop does not run. The
  // same holds for "remotes".
  const QJsonArray remoteIds = item.value(u"remote_ids"_s).toArray();
  for (qsizetype i = 0; i < remoteIds.size(); ++i) {
    if (!checkHost(remoteIds.at(i), pointer + u"/remote_ids/"_s + QString::number(i))) return false;
  }
  const QJsonArray remotes = item.value(u"remotes"_s).toArray();
  for (qsizetype i = 0; i < remotes.size(); ++i) {
    const QString at = pointer + u"/remotes/"_s + QString::number(i);
    // An entry that is no object reads as an empty one, so its remote_id is missing and checkHost
    // refuses it.
    if (!checkHost(remotes.at(i).toObject().value(u"remote_id"_s), at)) return false;
  }
  // The power rules the device simulator starts a strip or PDU with.
  const QJsonValue rules = item.value(u"power_protects"_s);
  if (!rules.isUndefined() && !rules.isArray()) {
    return fault(pointer, u"device "_s + name + u": \"power_protects\" is a list"_s);
  }
  // Undefined turns into an empty list here, so a device without power rules passes. Rules are
  // checked for their ids only; nothing compares the ids with each other.
  const QJsonArray ruleList = rules.toArray();
  for (qsizetype i = 0; i < ruleList.size(); ++i) {
    const auto ruleId = integerOf(ruleList.at(i).toObject().value(u"id"_s));
    if (!ruleList.at(i).isObject() || !ruleId || *ruleId <= 0) {
      return fault(pointer + u"/power_protects/"_s + QString::number(i),
                   u"device "_s + name + u": a power rule has an id (a whole number above 0)"_s);
    }
  }
  ids.insert(*id, pointer);
  serials.insert(sn, pointer);
  QJsonObject wire = item;
  // The stored copy always has owner_id as text, even if the seed gave a number, so that it has
  // the same form as the account's user id.
  wire.insert(u"owner_id"_s, *owner);
  // The subscript would create an account for an unknown key; the contains test on owner above
  // rules that out.
  _seed._byUser[*owner].devices.append(wire);
  return true;
}

bool SeedReader::readAccountLists(const QJsonObject& account, const QString& pointer,
                                  SeedAccountData& data) {
  // The order matters: readRecents copies hosts into the recents, and readMobileGrants then sets
  // the grant flag both in data.hosts and in those copies. The && chain stops at the first list
  // with a fault, so the error of that list is the one kept. The account's user id and hosts must
  // be in place before the call.
  return readRecents(account.value(u"recents"_s), pointer + u"/recents"_s, data) &&
         readFastcodeRecords(account.value(u"fastcode_records"_s), pointer + u"/fastcode_records"_s,
                             data) &&
         readMobileGrants(account.value(u"mobile_grants"_s), pointer + u"/mobile_grants"_s, data) &&
         readCredits(account.value(u"credits"_s), pointer + u"/credits"_s, data);
}

bool SeedReader::readCredits(const QJsonValue& credits, const QString& pointer, SeedAccountData& data) {
  if (credits.isUndefined()) return true;
  if (!credits.isArray()) return fault(pointer, u"\"credits\" is a list of the account's authorised phones"_s);
  const QJsonArray list = credits.toArray();
  // Only the kind of each entry is checked, not its keys. The list is stored whole after the loop,
  // so a fault leaves data.credits as it was.
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (!list.at(i).isObject()) return fault(pointer + u'/' + QString::number(i), u"an authorised phone is a JSON object"_s);
  }
  data.credits = list;
  return true;
}

// Turns each recent entry into the form it is served in: the target as text and, for an account
// host, the host object itself. For example, target 42 with object_type "remote" is stored with
// target "42" and a copy of the host whose remote_id is "42".
bool SeedReader::readRecents(const QJsonValue& recents, const QString& pointer,
                             SeedAccountData& data) {
  if (recents.isUndefined()) return true;
  if (!recents.isArray()) return fault(pointer, u"\"recents\" is a list"_s);
  const QJsonArray list = recents.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString at = pointer + u'/' + QString::number(i);
    const QJsonObject entry = list.at(i).toObject();
    if (!list.at(i).isObject()) return fault(at, u"a recent entry is a JSON object"_s);
    if (!onlyKeys(entry, at,
                  {u"target"_s, u"object_type"_s, u"last_active_time"_s, u"fastcode_state"_s,
                   u"remote"_s})) {
      return false;
    }
    const auto target = idText(entry.value(u"target"_s));
    if (!target) return fault(at, u"recent entry without a target"_s);
    // Missing or non-text types become empty text and so fail the comparison below.
    const QString type = entry.value(u"object_type"_s).toString();
    if (type != u"remote"_s && type != u"fastcode"_s) {
      return fault(at, u"recent entry "_s + quoted(*target) +
                           u": object_type is \"remote\" or \"fastcode\""_s);
    }
    QJsonObject wire = entry;
    wire.insert(u"target"_s, *target);
    // An entry that brings its own "remote" object keeps it and need not name a host of the
    // account. Partner-ID entries skip this step and need no such object.
    if (type == u"remote"_s && !entry.contains(u"remote"_s)) {
      // An account host's entry carries the host as the host list has it.
      if (!isHostOf(*target, data.account.userId)) {
        return fault(at, u"recent entry "_s + quoted(*target) +
                             u" is no host of the account and has no \"remote\" object"_s);
      }
      // The match relies on hosts holding remote_id as text, since toString gives empty text for a
      // number. as_const keeps the loop from detaching the shared list.
      for (const QJsonObject& host : std::as_const(data.hosts)) {
        if (host.value(u"remote_id"_s).toString() == *target) wire.insert(u"remote"_s, host);
      }
    }
    data.recents.append(wire);
  }
  return true;
}

// Within one account, both the fastcode and the record_id must be unique. The sets are local to
// the call, so the same code may appear in the records of two accounts.
bool SeedReader::readFastcodeRecords(const QJsonValue& records, const QString& pointer,
                                     SeedAccountData& data) {
  if (records.isUndefined()) return true;
  if (!records.isArray()) return fault(pointer, u"\"fastcode_records\" is a list"_s);
  const QJsonArray list = records.toArray();
  QSet<QString> codes;
  QSet<QString> recordIds;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString at = pointer + u'/' + QString::number(i);
    const QJsonObject record = list.at(i).toObject();
    if (!list.at(i).isObject()) return fault(at, u"a partner-ID record is a JSON object"_s);
    if (!onlyKeys(record, at, fastcodeRecordKeys())) return false;
    // Codes are compared as text, so 1001 and "1001" count as the same partner ID.
    const auto code = idText(record.value(u"fastcode"_s));
    if (!code) return fault(at, u"partner-ID record without a fastcode"_s);
    const auto recordId = idText(record.value(u"record_id"_s));
    if (!recordId)
      return fault(at, u"partner-ID record "_s + quoted(*code) + u" without a record_id"_s);
    if (codes.contains(*code)) return fault(at, u"duplicate partner-ID record "_s + quoted(*code));
    if (recordIds.contains(*recordId))
      return fault(at, u"duplicate record_id "_s + quoted(*recordId));
    codes.insert(*code);
    recordIds.insert(*recordId);
    // Stored exactly as the seed has it: a numeric fastcode stays a number, unlike the target of a
    // recent entry.
    data.fastcodeRecords.append(record);
  }
  return true;
}

bool SeedReader::readMobileGrants(const QJsonValue& grants, const QString& pointer,
                                  SeedAccountData& data) {
  // A missing list does not return early as in the other readers, because the hosts still need
  // their flag set to 0. It reads as an empty list below.
  if (!grants.isUndefined() && !grants.isArray()) {
    return fault(pointer, u"\"mobile_grants\" is a list of remote ids"_s);
  }
  const QJsonArray list = grants.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString at = pointer + u'/' + QString::number(i);
    const auto remoteId = idText(list.at(i));
    if (!remoteId || !isHostOf(*remoteId, data.account.userId)) {
      return fault(at, u"mobile grant of "_s + quoted(remoteId.value_or(QString())) +
                           u", no host of the account"_s);
    }
    // Compared after idText, so 7 and "7" in one list are a double grant.
    if (data.mobileGrants.contains(*remoteId))
      return fault(at, u"host "_s + quoted(*remoteId) + u" is granted twice"_s);
    data.mobileGrants.append(*remoteId);
  }
  // Every host gets the flag, overwriting any value from the seed. With hosts "7" and "8" and a
  // grant for "7" alone, they end with 1 and 0.
  for (QJsonObject& host : data.hosts) {
    host.insert(u"is_mob_granted"_s,
                data.mobileGrants.contains(host.value(u"remote_id"_s).toString()) ? 1 : 0);
  }
  // Recents copied their hosts before the grants were known.
  for (qsizetype i = 0; i < data.recents.size(); ++i) {
    QJsonObject entry = data.recents.at(i).toObject();
    QJsonObject remote = entry.value(u"remote"_s).toObject();
    const QString id = remote.value(u"remote_id"_s).toString();
    // Entries without a host object are left alone, and so is a "remote" object for a host outside
    // the account, which keeps the flag the seed gave it. One that the seed wrote out for an
    // account host is updated too.
    if (!remote.isEmpty() && isHostOf(id, data.account.userId)) {
      remote.insert(u"is_mob_granted"_s, data.mobileGrants.contains(id) ? 1 : 0);
      entry.insert(u"remote"_s, remote);
      data.recents.replace(i, entry);
    }
  }
  return true;
}

// Lays the account's groups out as a flat list, parents before their children, in three steps:
// collect the host ids of each tag, collect and sort the children of each parent, then walk down
// from the top. It reads data.hosts, so the hosts must be filled in first.
void SeedReader::buildGroups(SeedAccountData& data) const {
  QHash<QString, QJsonArray> members;
  QJsonArray notGrouped;
  for (const QJsonObject& host : std::as_const(data.hosts)) {
    const QString id = host.value(u"remote_id"_s).toString();
    // "tag_ids" is comma-separated text: "12,15" puts the host in both groups. Missing info, empty
    // text and a lone comma all give no tags, which makes the host not grouped.
    const QStringList tags = host.value(u"info"_s)
                                 .toObject()
                                 .value(u"tag_ids"_s)
                                 .toString()
                                 .split(u',', Qt::SkipEmptyParts);
    if (tags.isEmpty()) notGrouped.append(id);
    for (const QString& tag : tags) members[tag].append(id);
  }
  QHash<QString, QList<QString>> children;
  for (const QString& tagId : _groupOrder) {
    // value returns a copy, whose life the const reference extends to the end of the loop body.
    const Group& group = _groups.value(tagId);
    // _groups holds the groups of every account, so those of other users are left out here. Top
    // groups are filed under an empty parentId.
    if (group.userId == data.account.userId) children[group.parentId].append(tagId);
  }
  for (QList<QString>& siblings : children) {
    // Stable, so siblings with equal order ids, or with none, keep their order from _groupOrder.
    std::stable_sort(siblings.begin(), siblings.end(), [this](const QString& a, const QString& b) {
      return orderOf(_groups.value(a).wire) < orderOf(_groups.value(b).wire);
    });
  }
  // A std::function, since the lambda has to call itself by name. A group is reached only through
  // its parent, so one whose chain of parents does not end at an empty parentId would not be
  // listed.
  const std::function<void(const QString&, const QString&, int)> walk =
      [&](const QString& parentId, const QString& parentPath, int depth) {
        for (const QString& tagId : children.value(parentId)) {
          QJsonObject wire = _groups.value(tagId).wire;
          // With group 12 below top group 10, the paths are "10" and "10/12" and the depths 1 and
          // 2.
          const QString path = parentPath.isEmpty() ? tagId : parentPath + u'/' + tagId;
          // Only direct members are listed; hosts of subgroups do not count towards the parent. A
          // group without hosts gets an empty list and the number 0.
          wire.insert(u"remote_ids"_s, members.value(tagId));
          wire.insert(u"remote_num"_s, members.value(tagId).size());
          wire.insert(u"path"_s, path);
          wire.insert(u"depth"_s, depth);
          data.groups.append(wire);
          walk(tagId, path, depth + 1);
        }
      };
  // A null QString equals an empty one as a hash key, so this starts with the groups that have no
  // parent.
  walk(QString(), QString(), 1);
  data.notGroupedGroup = notGroupedGroupOf(data.account.userId, notGrouped);
}

// The ad materials: every campaign an object with a whole-number "campaign_id", its start as
// "effective_time" text and its ads a list, so that a wrong seed is refused where it is wrong
// rather than served as an answer the client reads as a type error.
bool SeedReader::readAds(const QJsonValue& ads) {
  if (ads.isUndefined()) return true;
  const QString pointer = u"/ads"_s;
  if (!ads.isObject()) return fault(pointer, u"\"ads\" is a JSON object"_s);
  const QJsonObject object = ads.toObject();
  if (!onlyKeys(object, pointer, {u"comment"_s, u"positions"_s, u"frequency"_s})) return false;
  if (object.contains(u"frequency"_s) && !object.value(u"frequency"_s).isObject())
    return fault(pointer + u"/frequency"_s, u"ads: \"frequency\" is a JSON object"_s);
  // Without "positions" this is an empty object and nothing more is checked.
  const QJsonObject positions = object.value(u"positions"_s).toObject();
  for (auto it = positions.begin(); it != positions.end(); ++it) {
    const QString at = pointer + u"/positions/"_s + it.key();
    if (!it.value().isObject()) return fault(at, u"ads: position "_s + quoted(it.key()) + u" is a JSON object"_s);
    const QJsonObject sets = it.value().toObject();
    if (!onlyKeys(sets, at, {u"signed_out"_s, u"users"_s})) return false;
    // Both sets of a position are optional, but a "signed_out" that is present must be a valid
    // campaign list.
    if (sets.contains(u"signed_out"_s) && !readAdCampaigns(sets.value(u"signed_out"_s), at + u"/signed_out"_s))
      return false;
    const QJsonObject users = sets.value(u"users"_s).toObject();
    for (auto user = users.begin(); user != users.end(); ++user) {
      if (!readAdCampaigns(user.value(), at + u"/users/"_s + user.key())) return false;
    }
  }
  // Kept whole, a "comment" included, and only after every position has passed.
  _seed._ads = object;
  return true;
}

bool SeedReader::readAdCampaigns(const QJsonValue& campaigns, const QString& pointer) {
  if (!campaigns.isArray()) return fault(pointer, u"ads: a campaign set is a JSON list"_s);
  const QJsonArray list = campaigns.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString at = pointer + u"/"_s + QString::number(i);
    const QJsonObject campaign = list.at(i).toObject();
    if (!list.at(i).isObject()) return fault(at, u"ads: a campaign is a JSON object"_s);
    const QJsonValue id = campaign.value(u"campaign_id"_s);
    // toInteger gives 0 for a number with a fraction, so 2.5 is compared with 0 and refused, while
    // 7 equals itself and passes.
    if (!id.isDouble() || id.toDouble() != double(id.toInteger()))
      return fault(at, u"ads: campaign_id is a whole number"_s);
    if (campaign.contains(u"effective_time"_s) && !campaign.value(u"effective_time"_s).isString())
      return fault(at, u"ads: effective_time is decimal text"_s);
    // Required even when there is nothing to show, in which case it is an empty list. What the
    // list holds is not checked.
    if (!campaign.value(u"advertisements"_s).isArray())
      return fault(at, u"ads: a campaign lists its advertisements"_s);
  }
  return true;
}

// The ratings by client id: each a JSON object, served as it stands.
bool SeedReader::readUnboundHardware(const QJsonValue& hardware) {
  if (hardware.isUndefined()) return true;
  if (!hardware.isArray()) return fault(u"/unbound_hardware"_s, u"\"unbound_hardware\" is a list"_s);
  // A serial number is one device: none of the accounts' own devices and none twice here.
  QSet<QString> serials;
  // Looks at the devices filed under the accounts so far, so readHardware has to run before this
  // for the check to cover them.
  for (const SeedAccountData& data : std::as_const(_seed._byUser)) {
    for (const QJsonValue& device : data.devices) serials.insert(device[u"sn"_s].toString());
  }
  const QJsonArray list = hardware.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString pointer = u"/unbound_hardware/"_s + QString::number(i);
    if (!list.at(i).isObject()) return fault(pointer, u"a device is a JSON object"_s);
    const QJsonObject item = list.at(i).toObject();
    if (!onlyKeys(item, pointer, {u"sn"_s, u"model"_s, u"imei"_s, u"iccid"_s, u"sim_active"_s, u"owner_id"_s}))
      return false;
    const QString sn = item.value(u"sn"_s).toString();
    if (sn.isEmpty()) return fault(pointer, u"device without a serial number (\"sn\")"_s);
    if (serials.contains(sn)) return fault(pointer, u"serial number "_s + quoted(sn) + u" is used twice"_s);
    // Entered at once, so a later entry of this list with the same serial number is refused as
    // well.
    serials.insert(sn);
    if (item.value(u"model"_s).toString().isEmpty()) return fault(pointer, u"device "_s + quoted(sn) + u" without a model"_s);
    // The owner is optional here: a device without one belongs to nobody yet. If the key is
    // present, even as null, it must name an account of the seed.
    if (item.contains(u"owner_id"_s)) {
      const auto owner = idText(item.value(u"owner_id"_s));
      if (!owner || !_seed._byUser.contains(*owner))
        return fault(pointer, u"device "_s + quoted(sn) + u": owner_id names no account"_s);
    }
    // Stored as given, so a numeric owner_id stays a number, unlike in readHardwareItem.
    _seed._unboundHardware.append(item);
  }
  return true;
}

bool SeedReader::readRiskLevels(const QJsonValue& levels) {
  if (levels.isUndefined()) return true;
  const QString pointer = u"/risk_levels"_s;
  if (!levels.isObject()) return fault(pointer, u"\"risk_levels\" is a JSON object"_s);
  const QJsonObject object = levels.toObject();
  for (auto it = object.begin(); it != object.end(); ++it) {
    // The "comment" key may hold any kind of value and stays in the stored object.
    if (it.key() == u"comment"_s) continue;
    if (!it.value().isObject()) {
      return fault(pointer + u"/"_s + it.key(), u"risk_levels: "_s + quoted(it.key()) + u" is a JSON object"_s);
    }
  }
  _seed._riskLevels = object;
  return true;
}

}  // namespace vn::backend
