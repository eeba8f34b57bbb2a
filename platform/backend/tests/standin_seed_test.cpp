/*
 * Loads seed files through StandinSeed::load and checks either the data that comes out or the
 * exact error that refuses them. Most tests take the lines of one small valid seed, swap some of
 * them, and let the fixture write the result beside a secrets file and load it; accounts are then
 * read back by user id. A table of single faults drives one parametrised test in the same way. The
 * demo seed is loaded straight from its own path instead. Replaced indexes and expected error
 * lines both count the lines of the small seed, so its layout must stay as it is.
 */
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include "standin_seed.h"
#include "temp_dir_test.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::backend::SeedAccountData;
using vn::backend::StandinSeed;

// A small seed, one value a line, so that each fault below sits on a known line (the first line
// is the opening brace).
QStringList baseSeed() {
  return QString::fromUtf8(R"({
  "accounts": [
    {"name": "ann", "userid": "1", "mobile_grants": ["101"],
     "recents": [{"target": "100", "object_type": "remote"}]}
  ],
  "groups": [
    {"tag_id": "10", "user_id": "1", "name": "Top", "order_id": 2},
    {"tag_id": "11", "user_id": "1", "name": "Sub", "parent_id": "10"},
    {"tag_id": "12", "user_id": "1", "name": "First", "order_id": 1}
  ],
  "hosts": [
    {"remote_id": "100", "owner_id": "1", "info": {"tag_ids": "10"}},
    {"remote_id": "101", "owner_id": "1", "info": {"tag_ids": "11,12"}},
    {"remote_id": 102, "owner_id": "1", "info": {"name": "loose"}}
  ],
  "device": {"account": "ann", "remote_id": "100", "fastcode": "k123"},
  "hardware": [
    {"device_id": 7, "sn": "S7", "type": 5, "owner_id": "1", "remote_ids": ["100"]}
  ]
})")
      .split(u'\n');
}

// Fixture that owns the two paths the loader is given. Tests may call load() several times; each
// call overwrites the same seed.json, and a test may rewrite secrets.json in between to change the
// passwords.
class StandinSeedTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    secrets = writeFile(u"secrets.json"_s, R"({"accounts": {"ann": {"password": "pw-ann"}}})");
    // Owner-only access is a precondition of every successful load: a secrets file others may read
    // is refused.
    QFile::setPermissions(secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // Loads `lines` as seed.json; the error is "" on success.
  std::optional<StandinSeed> load(const QStringList& lines, QString* error) {
    // Joining with single line feeds puts index n of the list on line n + 1 of the file, the
    // number an error reports.
    seedPath = writeFile(u"seed.json"_s, lines.join(u'\n').toUtf8());
    return StandinSeed::load(seedPath, secrets, error);
  }
  // Full path of the secrets file, which also appears in error texts.
  QString secrets;
  // Stays empty until load() runs, so compare an error with it only afterwards.
  QString seedPath;
};

TEST_F(StandinSeedTest, AnAccountsPhonesAreKeptAsSeeded) {
  QStringList lines = baseSeed();
  lines[2] = uR"(    {"name": "ann", "userid": "1", "mobile_grants": ["101"], "credits": [{"name": "p1"}, {"name": "p2"}],)"_s;
  QString error;
  const auto seed = load(lines, &error);
  ASSERT_TRUE(seed) << error.toStdString();
  // The phones come back in the order given, with their objects unchanged.
  EXPECT_EQ(seed->forUser(u"1"_s)->credits,
            (QJsonArray{QJsonObject{{u"name"_s, u"p1"_s}}, QJsonObject{{u"name"_s, u"p2"_s}}}));
  const auto plain = load(baseSeed(), &error);
  ASSERT_TRUE(plain);
  // "credits" is optional, and an account without it has an empty list.
  EXPECT_TRUE(plain->forUser(u"1"_s)->credits.isEmpty());
}

TEST_F(StandinSeedTest, AnAccountsOwnServiceAndCountsAreKeptAndOfAnotherShapeRefused) {
  QStringList lines = baseSeed();
  // The replacement drops mobile_grants along with adding the two objects, so an account loads
  // without grants too.
  lines[2] = uR"(    {"name": "ann", "userid": "1", "service": {"grade": "team", "icon": "Team.svg"}, "infos": {"orders": 7},)"_s;
  QString error;
  const auto seed = load(lines, &error);
  ASSERT_TRUE(seed) << error.toStdString();
  EXPECT_EQ(seed->forUser(u"1"_s)->account.service.value(u"grade"_s).toString(), u"team"_s);
  EXPECT_EQ(seed->forUser(u"1"_s)->account.infos.value(u"orders"_s).toInt(), 7);
  const auto plain = load(baseSeed(), &error);
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->forUser(u"1"_s)->account.service.isEmpty());

  for (const auto& [line, message] :
       {std::pair{uR"(    {"name": "ann", "userid": "1", "service": "team",)"_s, u"a service is a JSON object"_s},
        std::pair{uR"(    {"name": "ann", "userid": "1", "infos": [7],)"_s, u"\"infos\" is a JSON object"_s}}) {
    lines[2] = line;
    EXPECT_FALSE(load(lines, &error));
    EXPECT_TRUE(error.endsWith(message)) << error.toStdString();
    EXPECT_TRUE(error.startsWith(seedPath + u":3: "_s)) << error.toStdString();
  }
}

TEST_F(StandinSeedTest, ServesGroupsAsATreeWithTheirHostsComputed) {
  QString error;
  const auto seed = load(baseSeed(), &error);
  ASSERT_TRUE(seed) << error.toStdString();
  const SeedAccountData* ann = seed->forUser(u"1"_s);
  // Stops here on an unknown user, because forUser answers with a pointer that everything below
  // follows.
  ASSERT_NE(ann, nullptr);
  // Each level by order id, children right after their parent, a missing order id last.
  QStringList order;
  for (const QJsonObject& group : ann->groups) order << group.value(u"tag_id"_s).toString();
  // Group 12 has order id 1 and 10 has 2, so 12 comes first; 11 is the child of 10 and follows it
  // directly.
  EXPECT_EQ(order, (QStringList{u"12"_s, u"10"_s, u"11"_s}));
  const QJsonObject sub = ann->groups.at(2);
  // Host 101 names "11,12" in its tag_ids, so it is listed by group 11 here and by group 12
  // further down. The seed's groups carry no host lists; they are worked out from the hosts.
  EXPECT_EQ(sub.value(u"remote_ids"_s).toArray(), QJsonArray{u"101"_s});
  EXPECT_EQ(sub.value(u"remote_num"_s).toInt(), 1);
  // Depth counts from 1 at the top, and the path joins the tag ids from the top group down to this
  // one.
  EXPECT_EQ(sub.value(u"depth"_s).toInt(), 2);
  EXPECT_EQ(sub.value(u"path"_s).toString(), u"10/11"_s);
  EXPECT_EQ(ann->groups.at(0).value(u"remote_ids"_s).toArray(), QJsonArray{u"101"_s});
  // The host that names no group is the not-grouped group's; a numeric id reads as its text.
  EXPECT_EQ(ann->notGroupedGroup.value(u"remote_ids"_s).toArray(), QJsonArray{u"102"_s});
  // Converted on loading: the seed gives 102 as a number, and toString on a JSON number would
  // return an empty text.
  EXPECT_EQ(ann->hosts.at(2).value(u"remote_id"_s).toString(), u"102"_s);
  // Mobile grants decide the host flag, also on the copy a recent entry carries.
  EXPECT_EQ(ann->hosts.at(1).value(u"is_mob_granted"_s).toInt(), 1);
  EXPECT_EQ(ann->hosts.at(0).value(u"is_mob_granted"_s).toInt(), 0);
  // The seed's recent entry has only a target and a type; the remote object is filled in from the
  // account's host with that id.
  EXPECT_EQ(
      ann->recents.at(0).toObject().value(u"remote"_s).toObject().value(u"remote_id"_s).toString(),
      u"100"_s);
  EXPECT_EQ(seed->deviceLoginInfo().value(u"remoteid"_s).toString(), u"100"_s);
  // The device section names its account as "ann", and the loader resolves that name to her user
  // id.
  EXPECT_EQ(seed->deviceLoginInfo().value(u"userid"_s).toString(), u"1"_s);
  // The password is the secrets file's; the seed never holds one.
  EXPECT_EQ(seed->accounts().at(0).passwordMd5, u"03a99a5ba079946a57e8f7e6434ff324"_s);
}

// A host listed by a second account: both hold it, the second without the owner's groups but with
// the stand-in facts, and the second knows this PC's host as its own when it binds.
TEST_F(StandinSeedTest, AHostAlsoInAnotherAccountIsListedByBoth) {
  // SetUp gave a password for ann only, and an account missing from the secrets file refuses the
  // whole seed, so bo needs an entry before loading.
  writeFile(u"secrets.json"_s, R"({"accounts": {"ann": {"password": "pw-ann"}, "bo": {"password": "pw-bo"}}})");
  QStringList lines = baseSeed();
  // This closes ann's entry and adds bo on the same line, so the hosts stay on the lines replaced
  // below.
  lines[3] = uR"(     "recents": [{"target": "100", "object_type": "remote"}]}, {"name": "bo", "userid": "2", "mobile_grants": ["101"]})"_s;
  lines[11] = uR"(    {"remote_id": "100", "owner_id": "1", "also_in": ["2"], "info": {"tag_ids": "10"}},)"_s;
  // The list of further accounts takes a number as well as a text, 2 here and "2" on the host
  // before. Inside the raw string the doubled backslash is JSON escaping, so the folder is loaded
  // with a single one.
  lines[12] = uR"(    {"remote_id": "101", "owner_id": "1", "also_in": [2], "file_flash_path": "C:\\Drop", "live": true, "info": {"tag_ids": "11,12"}},)"_s;
  QString error;
  const auto seed = load(lines, &error);
  ASSERT_TRUE(seed) << error.toStdString();
  const SeedAccountData* ann = seed->forUser(u"1"_s);
  const SeedAccountData* bo = seed->forUser(u"2"_s);
  ASSERT_TRUE(ann && bo);
  EXPECT_EQ(ann->hosts.size(), 3);
  // bo's hosts come only from also_in, in the order of the hosts section; ann's 102 is not shared.
  // The size is asserted before at() is used.
  ASSERT_EQ(bo->hosts.size(), 2);
  EXPECT_EQ(bo->hosts.at(0).value(u"remote_id"_s).toString(), u"100"_s);
  // Sharing does not change the owner: bo's copy still names user 1.
  EXPECT_EQ(bo->hosts.at(1).value(u"owner_id"_s).toString(), u"1"_s);
  EXPECT_FALSE(bo->hosts.at(1).contains(u"also_in"_s));
  // Group ids belong to the owner, so they are taken out of bo's copy, while ann's copy keeps them
  // as the next check shows.
  EXPECT_FALSE(bo->hosts.at(1).value(u"info"_s).toObject().contains(u"tag_ids"_s));
  EXPECT_EQ(ann->hosts.at(1).value(u"info"_s).toObject().value(u"tag_ids"_s).toString(), u"11,12"_s);
  // With no group ids left, both shared hosts fall into bo's not-grouped group.
  EXPECT_EQ(bo->notGroupedGroup.value(u"remote_ids"_s).toArray(), (QJsonArray{u"100"_s, u"101"_s}));
  EXPECT_TRUE(bo->groups.isEmpty());
  EXPECT_EQ(bo->fileFlashPaths.value(u"101"_s), u"C:\\Drop"_s);
  EXPECT_EQ(ann->fileFlashPaths.value(u"101"_s), u"C:\\Drop"_s);
  EXPECT_EQ(bo->liveHosts, QStringList{u"101"_s});
  // The grant of a held host is the holder's own.
  EXPECT_EQ(bo->hosts.at(1).value(u"is_mob_granted"_s).toInt(), 1);
  // The device section names only ann, yet both accounts know host 100 as this PC because both
  // hold it.
  EXPECT_EQ(bo->thisPcRemoteId, u"100"_s);
  EXPECT_EQ(ann->thisPcRemoteId, u"100"_s);
}

TEST_F(StandinSeedTest, ASeedThatIsNoObjectOrASecretsFileOthersMayReadIsRefused) {
  QString error;
  EXPECT_FALSE(load({u"[]"_s}, &error));
  // A valid JSON value that is no object is still refused, with the error placed on the first
  // line.
  EXPECT_EQ(error, seedPath + u":1: the seed is not a JSON object"_s);

  // Owner read and write plus read for others gives the mode 0604 quoted in the message.
  QFile::setPermissions(secrets,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  EXPECT_FALSE(load(baseSeed(), &error));
  EXPECT_EQ(
      error,
      secrets + u": other users may read it (mode 0604); it holds passwords and must be 0600"_s);

  // The mode is put back first, so that the empty password is the only fault left.
  QFile::setPermissions(secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  writeFile(u"secrets.json"_s, R"({"accounts": {"ann": {"password": ""}}})");
  EXPECT_FALSE(load(baseSeed(), &error));
  EXPECT_EQ(error, secrets + u":1: account \"ann\" has no password text"_s);

  // Calls the loader directly, because the fixture's load() would create the file. The secrets
  // file still holds the empty password, so this also shows that an unreadable seed is reported
  // first.
  EXPECT_FALSE(StandinSeed::load(filePath(u"missing.json"_s), secrets, &error));
  EXPECT_TRUE(error.startsWith(filePath(u"missing.json"_s) + u": cannot read"_s))
      << error.toStdString();
}

// The shipped demo data: what the screens built on it rely on.
TEST_F(StandinSeedTest, TheDemoSeedHoldsWhatTheDemoShows) {
  // The demo seed has the accounts demo and lin, and each needs a password here before the seed
  // can load.
  writeFile(u"secrets.json"_s, R"({"accounts": {"demo": {"password": "pw-demo"}, "lin": {"password": "pw-lin"}}})");
  QString error;
  const auto seed = StandinSeed::load(QString::fromUtf8(VN_DEMO_SEED), secrets, &error);
  ASSERT_TRUE(seed) << error.toStdString();
  ASSERT_EQ(seed->accounts().size(), 2);
  const QJsonObject device = seed->deviceLoginInfo();
  // The first account is found through the device section's user id, not by its position in the
  // list.
  const SeedAccountData* demo = seed->forUser(device.value(u"userid"_s).toString());
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->account.name, device.value(u"account"_s).toString());

  ASSERT_EQ(demo->hosts.size(), 300);
  // The second account holds this PC and one flash-transfer host with its receiving folder.
  const auto accounts = seed->accounts();
  const SeedAccountData* second = seed->forUser(accounts.at(1).userId);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->hosts.size(), 2);
  // The second account must hold the same host as this PC that the device section names.
  EXPECT_EQ(second->thisPcRemoteId, device.value(u"remoteid"_s).toString());
  EXPECT_EQ(second->hosts.at(0).value(u"remote_id"_s).toString(), device.value(u"remoteid"_s).toString());
  const QJsonObject flashHost = second->hosts.at(1);
  // Tests one bit of the status code and leaves the others free to change.
  EXPECT_NE(flashHost.value(u"statuscode"_s).toInteger() & 0x8000, 0);
  EXPECT_EQ(flashHost.value(u"client"_s).toString(), u"windows"_s);
  EXPECT_FALSE(second->fileFlashPaths.value(flashHost.value(u"remote_id"_s).toString()).isEmpty());
  // Each account has a service of its own with a badge and a guide in the three languages, and
  // counts for the account centre: the second is a team member to switch to, with other counts.
  for (const SeedAccountData* account : {demo, second}) {
    const QJsonObject service = account->account.service;
    EXPECT_FALSE(service.value(u"icon"_s).toString().isEmpty()) << account->account.name.toStdString();
    const QJsonObject features = service.value(u"service_guide"_s).toObject().value(u"highlight_features"_s).toObject();
    // The icon list is checked like a language: it needs three entries just as each translated
    // list does.
    for (const QString& language : {u"zh_cn"_s, u"zh_tw"_s, u"en"_s, u"icon"_s}) {
      EXPECT_EQ(features.value(language).toArray().size(), 3) << language.toStdString();
    }
  }
  EXPECT_EQ(second->account.service.value(u"grade"_s).toString(), u"team"_s);
  // The default of true makes a missing key fail, so the seed has to say false outright.
  EXPECT_FALSE(second->account.service.value(u"team_creator"_s).toBool(true));
  EXPECT_NE(demo->account.infos.value(u"orders"_s).toInteger(), second->account.infos.value(u"orders"_s).toInteger());
  // The live hosts: one in the first group, one further down that a search finds; the flag is
  // the stand-ins' own and never reaches the app.
  EXPECT_EQ(demo->liveHosts, (QStringList{u"100000017"_s, u"100000081"_s}));
  for (const QJsonObject& host : demo->hosts) EXPECT_FALSE(host.contains(u"live"_s));
  // These collect what occurs over all the hosts and are judged once after the loop. A single host
  // need not show everything, but the set as a whole must.
  QSet<QString> online;
  QSet<QString> platforms;
  bool latin = false;
  bool chinese = false;
  bool digits = false;
  bool remark = false;
  bool thisPc = false;
  for (const QJsonObject& host : demo->hosts) {
    const QJsonObject info = host.value(u"info"_s).toObject();
    const QJsonObject state = host.value(u"state"_s).toObject();
    const QString name = info.value(u"name"_s).toString();
    online.insert(state.value(u"state"_s).toBool() ? u"on"_s : u"off"_s);
    platforms.insert(state.value(u"osname"_s).toObject().value(u"platform"_s).toString());
    latin = latin || name.contains(QRegularExpression(u"^[A-Za-z]"_s));
    chinese = chinese || name.contains(QRegularExpression(u"\\p{Han}"_s));
    // The pattern is anchored at both ends, so only a name made of digits alone counts, not one
    // that merely contains some.
    digits = digits || QRegularExpression(u"^[0-9]+$"_s).match(name).hasMatch();
    remark = remark || !info.value(u"description"_s).toString().isEmpty();
    EXPECT_GT(state.value(u"login_time"_s).toInteger(), 0) << name.toStdString();
    // Compares JSON values, so the type must agree as well as the text; a numeric id on one side
    // would never match.
    if (host.value(u"remote_id"_s) == device.value(u"remoteid"_s)) {
      thisPc = true;
      // The device section writes this host's code with a leading "k" that the host's own state
      // leaves out; the two must be changed together.
      EXPECT_EQ(u'k' + state.value(u"fastcode"_s).toString(),
                device.value(u"fastcode"_s).toString());
    }
  }
  EXPECT_EQ(online, (QSet<QString>{u"on"_s, u"off"_s}));
  // Equality means that an unexpected or missing platform name fails too, not only the absence of
  // one of the three.
  EXPECT_EQ(platforms, (QSet<QString>{u"windows"_s, u"linux"_s, u"macos"_s}));
  EXPECT_TRUE(latin && chinese && digits && remark && thisPc);

  // Six groups at the top, one of them with a second level; every host in a group.
  int top = 0;
  int nested = 0;
  // Depth 1 counts as top; any other value, including a missing depth read as 0, counts as nested.
  for (const QJsonObject& group : demo->groups) {
    (group.value(u"depth"_s).toInt() == 1 ? top : nested) += 1;
  }
  EXPECT_EQ(top, 6);
  EXPECT_GE(nested, 1);
  // The loader moves hosts without a group into this one, so a count of 0 proves that every host
  // names a group.
  EXPECT_EQ(demo->notGroupedGroup.value(u"remote_num"_s).toInt(), 0);

  // One of each kind of smart hardware, online and offline ones among them.
  QSet<QString> kinds;
  QSet<bool> enabled;
  for (const QJsonValue& value : demo->devices) {
    const QJsonObject item = value.toObject();
    const int type = item.value(u"type"_s).toInt();
    const QString model = item.value(u"model"_s).toString().toUpper();
    enabled.insert(item.value(u"isenable"_s).toBool());
    // The model is tested before the type, so that a J9 counts as a pdu whatever its type; with
    // type 5 it would otherwise land among the sockets and strips.
    if (model.contains(u"J9"_s)) {
      kinds.insert(u"pdu"_s);
    } else if (type == 5) {
      // Sockets and strips share type 5 and differ only in the power board flag. A device of a
      // type not handled in this chain adds nothing and does not fail the test.
      kinds.insert(item.value(u"ispowerboard"_s).toBool() ? u"strip"_s : u"socket"_s);
    } else if (type == 0 || type == 7 || type == 8) {
      kinds.insert(u"stick"_s);
    } else if (type == 6 || type == 9) {
      kinds.insert(u"kvm"_s);
    }
  }
  EXPECT_EQ(kinds, (QSet<QString>{u"socket"_s, u"strip"_s, u"pdu"_s, u"kvm"_s, u"stick"_s}));
  EXPECT_EQ(enabled, (QSet<bool>{true, false}));
  EXPECT_FALSE(demo->recents.isEmpty());
  EXPECT_FALSE(demo->fastcodeRecords.isEmpty());
  EXPECT_FALSE(demo->mobileGrants.isEmpty());
  // The labels the add-by-label demo scans: unbound with an inactive and an active SIM card, and
  // one another account holds; and the radio stand-in's J7, added over Bluetooth.
  QStringList labelled;
  for (const QJsonObject& item : seed->unboundHardware()) labelled << item.value(u"sn"_s).toString();
  // Compared as a list, so the order in the seed matters as well as the serial numbers.
  EXPECT_EQ(labelled, (QStringList{u"J7AB00007101"_s, u"H6SC00007102"_s, u"H6SC00007103"_s, u"J7AB00007201"_s}));
}

// One row of the fault table: change a single line of the small seed and expect one exact error.
// The replacement takes the place of the whole line, so it must bring its own commas and brackets,
// or a syntax error would be reported in place of the intended fault. The expected text starts
// with the line number, and %SECRETS% in it stands for the secrets path, which is known only at
// run time.
struct Fault {
  const char* what;
  int line;              // the line to change (1-based), 0 for none
  const char* replaced;  // its new text
  const char* expected;  // the error after "seed.json:"
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the same namespace as Fault. Without it a failing row would be shown as raw bytes and not by
// its label.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.what; }

// Joins the seed fixture with a Fault parameter, so each row runs as its own test with fresh
// files.
class StandinSeedFaultTest : public StandinSeedTest, public ::testing::WithParamInterface<Fault> {};

// Each fault refuses the whole seed with one line: the file, the line and what is wrong.
TEST_P(StandinSeedFaultTest, IsRefusedWithItsFileAndLine) {
  const Fault& fault = GetParam();
  QStringList lines = baseSeed();
  if (fault.line > 0) lines[fault.line - 1] = QString::fromUtf8(fault.replaced);
  QString error;
  EXPECT_FALSE(load(lines, &error));
  const QString expected = QString::fromUtf8(fault.expected).replace(u"%SECRETS%"_s, secrets);
  // Compares the whole message, path included, so a changed wording or a different line fails.
  EXPECT_EQ(error, QString(seedPath + u':' + expected));
  EXPECT_FALSE(error.contains(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Seed, StandinSeedFaultTest,
    ::testing::Values(
        Fault{"power rule without an id", 18,
              R"(    {"device_id": 7, "sn": "S7", "type": 5, "owner_id": "1", "power_protects": [{"power": 800}]})",
              "18: device 7: a power rule has an id (a whole number above 0)"},
        Fault{"power rules that are no list", 18,
              R"(    {"device_id": 7, "sn": "S7", "type": 5, "owner_id": "1", "power_protects": {"id": 1}})",
              "18: device 7: \"power_protects\" is a list"},
        Fault{"labelled device that is also an account's", 19, R"(  ], "unbound_hardware": [{"sn": "S7", "model": "J7"}])",
              "19: serial number \"S7\" is used twice"},
        Fault{"labelled device of no account", 19,
              R"(  ], "unbound_hardware": [{"sn": "U1", "model": "H6", "owner_id": "9"}])",
              "19: device \"U1\": owner_id names no account"},
        Fault{"ad campaign id sent as text", 19,
              R"(  ], "ads": {"positions": {"VN_UIKIT_HOME": {"signed_out": [{"campaign_id": "7", "advertisements": []}]}}})",
              "19: ads: campaign_id is a whole number"},
        Fault{"ad position that is no object", 19, R"(  ], "ads": {"positions": {"VN_UIKIT_HOME": []}})",
              "19: ads: position \"VN_UIKIT_HOME\" is a JSON object"},
        Fault{"ad campaign without its ads", 19,
              R"(  ], "ads": {"positions": {"VN_MAC_SEARCH": {"users": {"1": [{"campaign_id": 7}]}}}})",
              "19: ads: a campaign lists its advertisements"},
        Fault{"syntax error", 13, R"(    {"remote_id": "101", "owner_id": "1" "info": {}},)",
              "13: JSON syntax error: unterminated object"},
        Fault{"host without an id", 13, R"(    {"owner_id": "1", "info": {}},)",
              "13: host without an id (\"remote_id\")"},
        Fault{"blank host id", 13, R"(    {"remote_id": "  ", "owner_id": "1"},)",
              "13: host without an id (\"remote_id\")"},
        Fault{"duplicate host id", 13, R"(    {"remote_id": "100", "owner_id": "1"},)",
              "13: duplicate host id \"100\" (first at line 12)"},
        Fault{"repeated key", 13,
              R"(    {"remote_id": "101", "remote_id": "103", "owner_id": "1"},)",
              "13: repeated key \"remote_id\""},
        Fault{"misspelt key", 13, R"(    {"remote_id": "101", "ownr_id": "1"},)",
              "13: unknown key \"ownr_id\""},
        Fault{"computed key", 13,
              R"(    {"remote_id": "101", "owner_id": "1", "is_mob_granted": 1},)",
              "13: is_mob_granted follows the account's mobile_grants"},
        Fault{"live flag that is no truth value", 13,
              R"(    {"remote_id": "101", "owner_id": "1", "live": "yes"},)",
              "13: host \"101\": \"live\" is true or false"},
        Fault{"file speed cap that is no whole number", 13,
              R"(    {"remote_id": "101", "owner_id": "1", "file_speed_cap": "512"},)",
              "13: host \"101\": \"file_speed_cap\" is a whole number of 0 or more"},
        Fault{"host of no account", 13, R"(    {"remote_id": "101", "owner_id": "9"},)",
              "13: host \"101\": owner_id names no account"},
        Fault{"second account that is no account", 13, R"(    {"remote_id": "101", "owner_id": "1", "also_in": ["9"]},)",
              "13: host \"101\": also_in names no other account once"},
        Fault{"second account that is the owner", 13, R"(    {"remote_id": "101", "owner_id": "1", "also_in": ["1"]},)",
              "13: host \"101\": also_in names no other account once"},
        Fault{"second accounts that are no list", 13, R"(    {"remote_id": "101", "owner_id": "1", "also_in": "2"},)",
              "13: host \"101\": \"also_in\" is a list of user ids"},
        Fault{"unknown group", 13,
              R"(    {"remote_id": "101", "owner_id": "1", "info": {"tag_ids": "10,99"}},)",
              "13: host \"101\": tag_ids names \"99\", no group of its account"},
        Fault{"duplicate group", 9, R"(    {"tag_id": "10", "user_id": "1", "name": "Again"})",
              "9: duplicate group id \"10\" (first at line 7)"},
        Fault{"reserved group", 9, R"(    {"tag_id": -1, "user_id": "1", "name": "None"})",
              "9: tag id -1 is the not-grouped group, which the back end adds itself"},
        Fault{"unknown parent", 8,
              R"(    {"tag_id": "11", "user_id": "1", "name": "Sub", "parent_id": "77"},)",
              "8: group \"11\": parent \"77\" is no group of the same account"},
        Fault{"cycle of parents", 7,
              R"(    {"tag_id": "10", "user_id": "1", "name": "Top", "parent_id": "11"},)",
              "7: group \"10\" is its own ancestor"},
        Fault{"account without a password", 3,
              R"(    {"name": "bob", "userid": "1", "mobile_grants": ["101"],)",
              "3: account \"bob\" has no password in %SECRETS%"},
        Fault{"device on a foreign host", 16,
              R"(  "device": {"account": "ann", "remote_id": "555", "fastcode": "k123"},)",
              "16: device: remote_id is no host of account \"ann\""},
        Fault{
            "duplicate device", 18,
            R"(    {"device_id": 7, "sn": "S7", "type": 5, "owner_id": "1"}, {"device_id": 7, "sn": "S8", "type": 5, "owner_id": "1"})",
            "18: duplicate device id 7 (first at line 18)"},
        Fault{
            "device bound to an unknown host", 18,
            R"(    {"device_id": 7, "sn": "S7", "type": 5, "owner_id": "1", "remote_ids": ["100", "404"]})",
            "18: device 7: \"404\" is no host of its account"},
        Fault{"phones that are no list", 3,
              R"(    {"name": "ann", "userid": "1", "mobile_grants": ["101"], "credits": {"name": "p"},)",
              "3: \"credits\" is a list of the account's authorised phones"},
        Fault{"phone that is no object", 3,
              R"(    {"name": "ann", "userid": "1", "mobile_grants": ["101"], "credits": ["p"],)",
              "3: an authorised phone is a JSON object"},
        Fault{"grant of an unknown host", 3,
              R"(    {"name": "ann", "userid": "1", "mobile_grants": ["404"],)",
              "3: mobile grant of \"404\", no host of the account"},
        Fault{"recent entry of nobody's host", 4,
              R"(     "recents": [{"target": "404", "object_type": "remote"}]})",
              "4: recent entry \"404\" is no host of the account and has no \"remote\" object"}));

}  // namespace
