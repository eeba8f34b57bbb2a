/*
 * Reads a seed and its secrets file into one StandinSeed, or gives a single error text with the
 * file and, where known, the line. The sections are read in a fixed order, because later ones look
 * up what earlier ones stored: passwords, then accounts, groups, hosts and the device. The first
 * fault ends the reading, since each check returns false through fault() or faultIn(), which leave
 * the message in _error. Accounts' own lists and the group build come last, once the sections have
 * passed.
 */
#include "seed_reader.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

#include <sys/stat.h>

#include "seed_values.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

using seed_values::idText;
using seed_values::integerOf;
using seed_values::quoted;

// Keys the back end computes; a seed that gives them would only disagree with itself.
const QHash<QString, QString>& derivedHostKeys() {
  static const QHash<QString, QString> keys{
      {u"is_mob_granted"_s, u"is_mob_granted follows the account's mobile_grants"_s}};
  return keys;
}

}  // namespace

// `error` is written on failure only, and must then point at a string.
std::optional<StandinSeed> SeedReader::read(QString* error) {
  QFile file(_seedPath);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = _seedPath + u": cannot read: "_s + file.errorString();
    return std::nullopt;
  }
  const QByteArray text = file.readAll();
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    // No index exists yet, so the line comes from the parser's byte offset, through faultIn()
    // rather than fault().
    faultIn(_seedPath, JsonLineIndex::lineAt(text, parseError.offset),
            u"JSON syntax error: "_s + parseError.errorString());
    *error = _error;
    return std::nullopt;
  }
  // Built only after the parse succeeded, because the index walk relies on well-formed text. From
  // here on fault() can turn a pointer into a line.
  _index = std::make_unique<JsonLineIndex>(text);
  const QJsonObject root = document.object();
  const bool ok = [&] {
    if (!document.isObject()) return fault(QString(), u"the seed is not a JSON object"_s);
    // The decoded document has already dropped the earlier value, so only the index can tell. The
    // message shows the last step of the pointer: "/hosts/3/mac" gives "mac".
    if (!_index->repeatedKey().isEmpty()) {
      return faultIn(_seedPath, _index->repeatedKeyLine(),
                     u"repeated key "_s + quoted(_index->repeatedKey().section(u'/', -1)));
    }
    // The && chain fixes the order and stops at the first fault. Keep passwords before accounts,
    // accounts before groups, groups before hosts and hosts before the device: each looks up ids
    // or names that the one before it stored.
    return onlyKeys(root, QString(),
                    {u"comment"_s, u"accounts"_s, u"groups"_s, u"hosts"_s, u"device"_s,
                     u"hardware"_s, u"unbound_hardware"_s, u"ads"_s, u"risk_levels"_s}) &&
           readSecrets() && readAccounts(root.value(u"accounts"_s)) &&
           readGroups(root.value(u"groups"_s)) && readHosts(root.value(u"hosts"_s)) &&
           readDevice(root.value(u"device"_s)) && readHardware(root.value(u"hardware"_s)) &&
           readUnboundHardware(root.value(u"unbound_hardware"_s)) &&
           readAds(root.value(u"ads"_s)) && readRiskLevels(root.value(u"risk_levels"_s));
  }() && [&] {
    // Runs only if every section passed, so the accounts are known to be a list of objects.
    const QJsonArray accounts = root.value(u"accounts"_s).toArray();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
      const QJsonObject account = accounts.at(i).toObject();
      // value() cannot throw here: readAccounts() has refused any account whose userid gives no id
      // text.
      SeedAccountData& data = _seed._byUser[idText(account.value(u"userid"_s)).value()];
      if (!readAccountLists(account, u"/accounts/"_s + QString::number(i), data)) return false;
    }
    return true;
  }();
  if (!ok) {
    *error = _error;
    return std::nullopt;
  }
  // Follows _userOrder, the order of the accounts in the seed.
  for (const QString& userId : std::as_const(_seed._userOrder)) buildGroups(_seed._byUser[userId]);
  // Moves the seed out, which leaves _seed emptied: use a reader for one read() only.
  return std::move(_seed);
}

bool SeedReader::readSecrets() {
  QFile file(_secretsPath);
  struct stat info {};
  if (_secretsPath.isEmpty())
    return faultIn(_seedPath, 0, u"no secrets file given for the accounts' passwords"_s);
  if (::stat(QFile::encodeName(_secretsPath).constData(), &info) != 0 ||
      !file.open(QIODevice::ReadOnly)) {
    return faultIn(_secretsPath, 0, u"cannot read the secrets file"_s);
  }
  // Any permission bit for group or others is refused. With mode 0640, 0640 & 077 is 040, a fault;
  // 0600 and 0400 give 0 and pass.
  if ((info.st_mode & 077) != 0) {
    return faultIn(_secretsPath, 0,
                   u"other users may read it (mode 0"_s + QString::number(info.st_mode & 0777, 8) +
                       u"); it holds passwords and must be 0600"_s);
  }
  const QByteArray text = file.readAll();
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return faultIn(_secretsPath, JsonLineIndex::lineAt(text, parseError.offset),
                   u"JSON syntax error: "_s + parseError.errorString());
  }
  // A file without an "accounts" object gives an empty one and no fault here; readAccounts() then
  // reports the first account that has no password.
  const QJsonObject accounts = document.object().value(u"accounts"_s).toObject();
  for (auto it = accounts.begin(); it != accounts.end(); ++it) {
    const QString password = it.value().toObject().value(u"password"_s).toString();
    if (password.isEmpty()) {
      // _index covers the seed, so the secrets text gets an index of its own, built only when
      // there is a fault to place. step() escapes a "/" or "~" in the account name.
      return faultIn(_secretsPath,
                     JsonLineIndex(text).line(u"/accounts"_s + JsonLineIndex::step(it.key())),
                     u"account "_s + quoted(it.key()) + u" has no password text"_s);
    }
    _passwords.insert(it.key(), password);
  }
  return true;
}

// Unlike the other sections this one is required, since groups, hosts and the device all have to
// name an account. Each account is checked in full before it is stored.
bool SeedReader::readAccounts(const QJsonValue& accounts) {
  if (!accounts.isArray() || accounts.toArray().isEmpty()) {
    return fault(u"/accounts"_s, u"the seed needs a list \"accounts\" with at least one account"_s);
  }
  const QJsonArray list = accounts.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString pointer = u"/accounts/"_s + QString::number(i);
    const QJsonObject account = list.at(i).toObject();
    if (!list.at(i).isObject()) return fault(pointer, u"an account is a JSON object"_s);
    if (!onlyKeys(account, pointer,
                  {u"name"_s, u"userid"_s, u"nick"_s, u"recents"_s, u"fastcode_records"_s,
                   u"mobile_grants"_s, u"credits"_s, u"mobile"_s, u"bindmobile"_s, u"email"_s,
                   u"isinitpw"_s, u"plan"_s, u"service"_s, u"infos"_s})) {
      return false;
    }
    const QString name = account.value(u"name"_s).toString();
    const auto userId = idText(account.value(u"userid"_s));
    if (name.isEmpty()) return fault(pointer, u"account without a name"_s);
    if (!userId) return fault(pointer, u"account "_s + quoted(name) + u" without a userid"_s);
    // Names and user ids must both be unique: the device names its account by name, while groups
    // and hosts refer to it by user id.
    if (_userByName.contains(name))
      return fault(pointer, u"duplicate account name "_s + quoted(name));
    if (_seed._byUser.contains(*userId))
      return fault(pointer, u"duplicate userid "_s + quoted(*userId));
    if (!_passwords.contains(name)) {
      return fault(pointer,
                   u"account "_s + quoted(name) + u" has no password in "_s + _secretsPath);
    }
    SeedAccountData data;
    // The account holds the lower-case hex MD5 of the password's UTF-8 bytes, 32 characters, not
    // the password itself. The values are given by position, so their order must match the fields
    // of the account type.
    data.account = {name, *userId, account.value(u"nick"_s).toString(),
                    QString::fromLatin1(QCryptographicHash::hash(_passwords.value(name).toUtf8(),
                                                                 QCryptographicHash::Md5)
                                            .toHex())};
    // toString() turns a number into an empty text, so without this check a mobile written as
    // 12345 instead of "12345" would vanish without a word.
    for (const QString& key : {u"mobile"_s, u"email"_s}) {
      const QJsonValue contact = account.value(key);
      if (!contact.isUndefined() && !contact.isString()) return fault(pointer + u"/"_s + key, u"a contact is text"_s);
    }
    data.account.mobile = account.value(u"mobile"_s).toString();
    data.account.bindMobile = account.value(u"bindmobile"_s).toString();
    data.account.email = account.value(u"email"_s).toString();
    data.account.initPassword = account.value(u"isinitpw"_s).toBool();
    // A missing plan reads as an empty object, which gives an empty plan name and an expiry date
    // of 0.
    const QJsonObject plan = account.value(u"plan"_s).toObject();
    data.account.plan = plan.value(u"name"_s).toString();
    data.account.expireDate = plan.value(u"expiredate"_s).toInteger();
    const QJsonValue service = account.value(u"service"_s);
    if (!service.isUndefined() && !service.isObject()) {
      return fault(pointer + u"/service"_s, u"a service is a JSON object"_s);
    }
    data.account.service = service.toObject();
    const QJsonValue infos = account.value(u"infos"_s);
    if (!infos.isUndefined() && !infos.isObject()) return fault(pointer + u"/infos"_s, u"\"infos\" is a JSON object"_s);
    data.account.infos = infos.toObject();
    // The account becomes visible to the later sections here. _userOrder keeps the file's order,
    // and _userByName serves the device's lookup by name.
    _seed._byUser.insert(*userId, data);
    _seed._userOrder.append(*userId);
    _userByName.insert(name, *userId);
    _accountPointer.insert(*userId, pointer);
  }
  return true;
}

// Stores each group by tag id with its owner, parent and wire form. The section may be missing,
// but an entry that is present has to be complete.
bool SeedReader::readGroups(const QJsonValue& groups) {
  if (groups.isUndefined()) return true;
  if (!groups.isArray()) return fault(u"/groups"_s, u"\"groups\" is a list"_s);
  const QJsonArray list = groups.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString pointer = u"/groups/"_s + QString::number(i);
    const QJsonObject group = list.at(i).toObject();
    if (!list.at(i).isObject()) return fault(pointer, u"a group is a JSON object"_s);
    if (!onlyKeys(group, pointer,
                  {u"tag_id"_s, u"user_id"_s, u"name"_s, u"bg_color"_s, u"parent_id"_s,
                   u"tag_type"_s, u"has_grant_action"_s, u"order_id"_s})) {
      return false;
    }
    const auto tagId = idText(group.value(u"tag_id"_s));
    if (!tagId) return fault(pointer, u"group without a tag_id"_s);
    if (*tagId == u"-1"_s) {
      return fault(pointer,
                   u"tag id -1 is the not-grouped group, which the back end adds itself"_s);
    }
    // Tag ids are unique across the whole seed, not per account, because _groups is keyed by tag
    // id alone. The message also gives the line of the first group with that id.
    if (_groups.contains(*tagId)) {
      return fault(pointer, u"duplicate group id "_s + quoted(*tagId) + u" (first at line "_s +
                                QString::number(lineOf(_groups.value(*tagId).pointer)) + u')');
    }
    const auto userId = idText(group.value(u"user_id"_s));
    if (!userId || !_seed._byUser.contains(*userId)) {
      return fault(pointer, u"group "_s + quoted(*tagId) + u": user_id names no account"_s);
    }
    if (!group.value(u"name"_s).isString())
      return fault(pointer, u"group "_s + quoted(*tagId) + u" without a name"_s);
    // Optional, but a value that is present has to be a whole number.
    if (group.contains(u"order_id"_s) && !integerOf(group.value(u"order_id"_s))) {
      return fault(pointer + u"/order_id"_s, u"order_id is a whole number"_s);
    }
    // A missing parent_id becomes an empty text, which marks a top-level group in
    // checkGroupTree().
    const QString parentId = idText(group.value(u"parent_id"_s)).value_or(QString());
    // The wire form keeps the seed's other members and overwrites the three ids with the text
    // forms used for the lookups, so a group always carries a parent_id, if only an empty one.
    QJsonObject wire = group;
    wire.insert(u"tag_id"_s, *tagId);
    wire.insert(u"user_id"_s, *userId);
    wire.insert(u"parent_id"_s, parentId);
    _groups.insert(*tagId, {*userId, parentId, pointer, wire});
    _groupOrder.append(*tagId);
  }
  // Parents are checked only now, because a group may come before its parent in the list.
  return checkGroupTree();
}

// Makes sure that each parent exists, belongs to the same account and leads up to a top-level
// group without a loop.
bool SeedReader::checkGroupTree() {
  for (const QString& tagId : std::as_const(_groupOrder)) {
    const Group& group = _groups.value(tagId);
    if (group.parentId.isEmpty()) continue;
    const auto parent = _groups.constFind(group.parentId);
    if (parent == _groups.constEnd() || parent->userId != group.userId) {
      return fault(group.pointer + u"/parent_id"_s, u"group "_s + quoted(tagId) + u": parent "_s +
                                                        quoted(group.parentId) +
                                                        u" is no group of the same account"_s);
    }
    // Climbs from the group to the top, noting each id. If A has parent B and B has parent A, the
    // climb from A sees B, then A again, and stops with a fault; without the set it would never
    // end. An unknown id further up yields an empty parent and ends the climb, and the group that
    // names it is reported on its own turn.
    QSet<QString> seen{tagId};
    for (QString up = group.parentId; !up.isEmpty(); up = _groups.value(up).parentId) {
      if (seen.contains(up)) {
        return fault(group.pointer + u"/parent_id"_s,
                     u"group "_s + quoted(tagId) + u" is its own ancestor"_s);
      }
      seen.insert(up);
    }
  }
  return true;
}

bool SeedReader::readHosts(const QJsonValue& hosts) {
  if (hosts.isUndefined()) return true;
  if (!hosts.isArray()) return fault(u"/hosts"_s, u"\"hosts\" is a list"_s);
  const QJsonArray list = hosts.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString pointer = u"/hosts/"_s + QString::number(i);
    if (!list.at(i).isObject()) return fault(pointer, u"a host is a JSON object"_s);
    if (!readHost(list.at(i).toObject(), pointer)) return false;
  }
  return true;
}

bool SeedReader::readHost(const QJsonObject& host, const QString& pointer) {
  // Comes before onlyKeys(), which would also refuse these keys but only as unknown, without the
  // reason.
  for (auto it = derivedHostKeys().begin(); it != derivedHostKeys().end(); ++it) {
    if (host.contains(it.key())) return fault(pointer + JsonLineIndex::step(it.key()), it.value());
  }
  if (!onlyKeys(host, pointer,
                {u"local_fastcode"_s, u"remote_id"_s, u"mac"_s, u"owner_id"_s, u"create_time"_s,
                 u"statuscode"_s, u"is_share"_s, u"client"_s, u"limit_control"_s, u"license"_s,
                 u"info"_s, u"client_id"_s, u"pc_name"_s, u"state"_s, u"is_connected"_s,
                 u"is_silent_operation"_s, u"live"_s, u"file_speed_cap"_s, u"file_flash_path"_s,
                 u"also_in"_s, u"host_info"_s, u"wakeup_remote_status"_s})) {
    return false;
  }
  const auto remoteId = idText(host.value(u"remote_id"_s));
  if (!remoteId) return fault(pointer, u"host without an id (\"remote_id\")"_s);
  // One entry per host in the whole seed. A host that several accounts list is written once, with
  // the others in also_in.
  if (_hostPointer.contains(*remoteId)) {
    return fault(pointer, u"duplicate host id "_s + quoted(*remoteId) + u" (first at line "_s +
                              QString::number(lineOf(_hostPointer.value(*remoteId))) + u')');
  }
  const auto owner = idText(host.value(u"owner_id"_s));
  if (!owner || !_seed._byUser.contains(*owner)) {
    return fault(pointer, u"host "_s + quoted(*remoteId) + u": owner_id names no account"_s);
  }
  // These members may be missing. One of another type would read as an empty object further down,
  // so it is refused here.
  for (const char* object : {"info", "state", "license", "wakeup_remote_status"}) {
    const QString key = QString::fromLatin1(object);
    if (host.contains(key) && !host.value(key).isObject()) {
      return fault(pointer + u'/' + key,
                   u"host "_s + quoted(*remoteId) + u": \""_s + key + u"\" is a JSON object"_s);
    }
  }
  // A comma-separated list, in which empty parts are skipped: "12,,15" names 12 and 15. Parts are
  // not trimmed, so "12, 15" looks up " 15" with its space. Each tag must be a group of the host's
  // owner; accounts in also_in do not count.
  const QString tags = host.value(u"info"_s).toObject().value(u"tag_ids"_s).toString();
  for (const QString& tag : tags.split(u',', Qt::SkipEmptyParts)) {
    const auto group = _groups.constFind(tag);
    if (group == _groups.constEnd() || group->userId != *owner) {
      return fault(pointer + u"/info/tag_ids"_s, u"host "_s + quoted(*remoteId) +
                                                     u": tag_ids names "_s + quoted(tag) +
                                                     u", no group of its account"_s);
    }
  }
  // The live flag is the stand-ins' own: the app never sees it on the wire.
  if (host.contains(u"live"_s) && !host.value(u"live"_s).isBool()) {
    return fault(pointer + u"/live"_s, u"host "_s + quoted(*remoteId) + u": \"live\" is true or false"_s);
  }
  // So is the file speed cap, which only the connect answer carries.
  const QJsonValue cap = host.value(u"file_speed_cap"_s);
  // toInteger(-1) gives -1 for a number that is not whole, so 1.5 fails just as -3 does. 0 passes,
  // and is treated below as having no cap.
  if (!cap.isUndefined() && (!cap.isDouble() || cap.toInteger(-1) < 0)) {
    return fault(pointer + u"/file_speed_cap"_s,
                 u"host "_s + quoted(*remoteId) + u": \"file_speed_cap\" is a whole number of 0 or more"_s);
  }
  // And the folder that receives the host's flash transfers.
  const QJsonValue flashPath = host.value(u"file_flash_path"_s);
  if (!flashPath.isUndefined() && !flashPath.isString()) {
    return fault(pointer + u"/file_flash_path"_s,
                 u"host "_s + quoted(*remoteId) + u": \"file_flash_path\" is a text"_s);
  }
  // Other accounts that list the host as well (one PC signed in to two accounts over time); each
  // holds a copy without the owner's groups.
  QStringList holders{*owner};
  // The holders start with the owner, so the check below refuses the owner, an account named twice
  // and a user id without an account.
  const QJsonValue alsoIn = host.value(u"also_in"_s);
  if (!alsoIn.isUndefined() && !alsoIn.isArray()) {
    return fault(pointer + u"/also_in"_s, u"host "_s + quoted(*remoteId) + u": \"also_in\" is a list of user ids"_s);
  }
  const QJsonArray others = alsoIn.toArray();
  for (qsizetype i = 0; i < others.size(); ++i) {
    const auto other = idText(others.at(i));
    if (!other || !_seed._byUser.contains(*other) || holders.contains(*other)) {
      return fault(pointer + u"/also_in/"_s + QString::number(i),
                   u"host "_s + quoted(*remoteId) + u": also_in names no other account once"_s);
    }
    holders << *other;
  }
  // The wire form is the seed's host without the four members that serve only the back end. They
  // are stored per account below instead, where they apply.
  QJsonObject wire = host;
  wire.remove(u"live"_s);
  wire.remove(u"file_speed_cap"_s);
  wire.remove(u"file_flash_path"_s);
  wire.remove(u"also_in"_s);
  wire.insert(u"remote_id"_s, *remoteId);
  wire.insert(u"owner_id"_s, *owner);
  // Every holder gets the flash folder, the speed cap and the live flag, but only the owner gets
  // the host unchanged. An empty folder and a cap of 0 are not stored, so they count the same as
  // missing ones.
  for (const QString& holder : std::as_const(holders)) {
    SeedAccountData& data = _seed._byUser[holder];
    if (!flashPath.toString().isEmpty()) data.fileFlashPaths.insert(*remoteId, flashPath.toString());
    if (cap.toInteger(0) > 0) data.fileSpeedCaps.insert(*remoteId, cap.toInteger(0));
    if (host.value(u"live"_s).toBool()) data.liveHosts.append(*remoteId);
    if (holder == *owner) {
      data.hosts.append(wire);
      continue;
    }
    // The tags name groups of the owner, which another account does not have, so its copy goes
    // without tag_ids.
    QJsonObject copy = wire;
    QJsonObject info = copy.value(u"info"_s).toObject();
    info.remove(u"tag_ids"_s);
    // Put back only if the host had an "info", so that the copy does not gain an empty one.
    if (copy.contains(u"info"_s)) copy.insert(u"info"_s, info);
    data.hosts.append(copy);
  }
  // Noted last, once the host is stored with all its holders. _hostPointer serves the duplicate
  // check, _hostHolders the device section.
  _hostPointer.insert(*remoteId, pointer);
  _hostHolders.insert(*remoteId, holders);
  return true;
}

// Ties this PC to one account and one host of the seed, and prepares the login info from them.
// Needs the accounts and hosts to be read already.
bool SeedReader::readDevice(const QJsonValue& device) {
  if (device.isUndefined()) return true;
  const QString pointer = u"/device"_s;
  if (!device.isObject()) return fault(pointer, u"\"device\" is a JSON object"_s);
  const QJsonObject object = device.toObject();
  if (!onlyKeys(object, pointer,
                {u"account"_s, u"remote_id"_s, u"fastcode"_s, u"hostname"_s, u"hostdesc"_s})) {
    return false;
  }
  const QString account = object.value(u"account"_s).toString();
  // An unknown name, or an account that is not text, gives an empty user id and so the fault
  // below.
  const QString userId = _userByName.value(account);
  if (userId.isEmpty())
    return fault(pointer, u"device: account "_s + quoted(account) + u" is not in the seed"_s);
  const auto remoteId = idText(object.value(u"remote_id"_s));
  // Any account that lists the host will do, whether as its owner or through also_in.
  if (!remoteId || !isHostOf(*remoteId, userId)) {
    return fault(pointer, u"device: remote_id is no host of account "_s + quoted(account));
  }
  const QString fastcode = object.value(u"fastcode"_s).toString();
  // The prefix letter and at least one more character.
  if (fastcode.size() < 2) return fault(pointer, u"device without a fastcode"_s);
  // The service hands the partner ID over with a one-letter prefix; the host's state has none.
  const QJsonObject* host = nullptr;
  // The loop always finds the host, since isHostOf() has confirmed that this account holds a copy,
  // so the pointer is not null below. It points into the account's list, which must not change
  // until the last use of `host`.
  for (const QJsonObject& candidate : std::as_const(_seed._byUser[userId].hosts)) {
    if (candidate.value(u"remote_id"_s).toString() == *remoteId) host = &candidate;
  }
  const QString hostCode = host->value(u"state"_s).toObject().value(u"fastcode"_s).toString();
  // With the fastcode "k123", a host state of "123" matches and "124" is a fault. A state without
  // a fastcode is not compared.
  if (!hostCode.isEmpty() && hostCode != fastcode.mid(1)) {
    return fault(pointer + u"/fastcode"_s, u"device: its host's state has the partner ID "_s +
                                               quoted(hostCode) + u", not "_s +
                                               quoted(fastcode.mid(1)));
  }
  // Every account that lists this PC's host knows it as this PC when it binds.
  for (const QString& holder : _hostHolders.value(*remoteId)) _seed._byUser[holder].thisPcRemoteId = *remoteId;
  // The names differ from the seed's: remote_id goes out as "remoteid". The user id is the one
  // looked up from the account name.
  _seed._deviceLoginInfo = {{u"account"_s, account},
                            {u"fastcode"_s, fastcode},
                            {u"remoteid"_s, *remoteId},
                            {u"hostname"_s, object.value(u"hostname"_s).toString()},
                            {u"hostdesc"_s, object.value(u"hostdesc"_s).toString()},
                            {u"userid"_s, userId}};
  return true;
}

// Returns false, as faultIn() does, so that a check can report and fail in one `return`.
bool SeedReader::fault(const QString& pointer, const QString& text) {
  return faultIn(_seedPath, lineOf(pointer), text);
}

bool SeedReader::faultIn(const QString& file, int line, const QString& text) {
  _error = file + (line > 0 ? u':' + QString::number(line) : QString()) + u": "_s + text;
  return false;
}

bool SeedReader::onlyKeys(const QJsonObject& object, const QString& pointer,
                          const QSet<QString>& allowed) {
  // Reports one unknown key, at that key's own line. With several, it is the first in
  // QJsonObject's order, which need not be the first in the file.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!allowed.contains(it.key())) {
      return fault(pointer + JsonLineIndex::step(it.key()), u"unknown key "_s + quoted(it.key()));
    }
  }
  return true;
}

// An unknown host has an empty list of holders, so the answer is false.
bool SeedReader::isHostOf(const QString& remoteId, const QString& userId) const {
  return _hostHolders.value(remoteId).contains(userId);
}

int SeedReader::lineOf(const QString& pointer) const {
  // A missing member points at its object, the nearest place a reader can look.
  for (QString at = pointer;; at = at.section(u'/', 0, -2)) {
    // If "/hosts/3/fastcode" has no line, "/hosts/3" is tried next, then "/hosts", then the empty
    // pointer of the root. The climb ends there in any case, and gives 0 if no index has been
    // built yet.
    if (const int line = _index ? _index->line(at) : 0; line > 0 || at.isEmpty()) return line;
  }
}

}  // namespace vn::backend
