// The camera, file, console, SSH, port-forward, sound and folder-share bindings against the
// stand-in core: fixed values, widths, texts and how results and records are read.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QStringList>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "standin_harness.h"
#include "vn_core_link_control_camera_interface.h"
#include "vn_core_link_control_cmd_interface.h"
#include "vn_core_link_control_file_interface.h"
#include "vn_core_link_control_session_interfaces.h"
#include "vn_core_link_control_usbip_interface.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::StandinHarness;

namespace {

StandinHarness& featureHarness() { return StandinHarness::instance(); }

struct FeatureBindings {
  VNCoreLinkControlCameraInterface camera{featureHarness().library()};
  VNCoreLinkControlFileInterface file{featureHarness().library()};
  VNCoreLinkControlCMDInterface cmd{featureHarness().library()};
  VNCoreLinkControlSSHInterface ssh{featureHarness().library()};
  VNCoreLinkControlPortForwardInterface portForward{featureHarness().library()};
  VNCoreLinkControlAudioInterface audio{featureHarness().library()};
  VNCoreLinkControlFolderShareInterface folderShare{featureHarness().library()};
  VNCoreLinkControlUsbipInterface usbip{featureHarness().library()};
};

struct FeatureCase {
  const char* name;
  std::function<void(FeatureBindings&)> call;
  const char* fn;
  QJsonArray expected;
};

class FeatureBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override { _mark = featureHarness().mark(); }
  QList<QJsonArray> args(const QString& fn) const { return featureHarness().argsOf(_mark, fn); }
  FeatureBindings b;
  qint64 _mark = 0;
};

TEST_F(FeatureBindingsTest, ArgumentsArriveWithTheirFixedValues) {
  const FeatureCase cases[] = {
      {"screen buffer is always 120 x 9999", [](auto& f) { f.cmd.control_cmd_change_screenbuffer_size(7); },
       "control_cmd_change_screenbuffer_size", {7, 120, 9999}},
      {"resolution type carries 5", [](auto& f) { f.camera.control_camera_set_resolutiontype(7, 1, 3); },
       "control_camera_set_resolutiontype", {7, 1, 3, 5}},
      {"folder share add ends in 0", [](auto& f) { f.folderShare.add_folder_share(7, u"docs"_s, u"/home/u/docs"_s); },
       "add_folder_share", {7, u"docs"_s, u"/home/u/docs"_s, 0}},
      {"folder share delete ends in 0", [](auto& f) { f.folderShare.del_folder_share(7, u"docs"_s); },
       "del_folder_share", {7, u"docs"_s, 0}},
      {"camera connect", [](auto& f) { f.camera.control_camera_connect(7, 0, 640, 480, 5); },
       "control_camera_connect", {7, 0, 640, 480, 5}},
      {"camera unbind", [](auto& f) { f.camera.control_camera_unbind_view(7, u"12"_s, 1); },
       "control_camera_unbind_view", {7, u"12"_s, 1}},
      {"operate file, one path", [](auto& f) { f.file.control_file_operate_file(7, 3, u"/a"_s, QString()); },
       "control_file_operate_file", {7, 3, 1, u"/a"_s, u""_s}},
      {"operate file, two paths", [](auto& f) { f.file.control_file_operate_file(7, 5, u"/a"_s, u"/b"_s); },
       "control_file_operate_file", {7, 5, 2, u"/a"_s, u"/b"_s}},
      {"operate queue without path", [](auto& f) { f.file.control_file_operate_queue(7, 2, QString()); },
       "control_file_operate_queue", {7, 2, 0, u""_s}},
      {"speed limit switch", [](auto& f) { f.file.control_file_enable_speed_limit(7, true); },
       "control_file_enable_speed_limit", {7, 1}},
      {"new channel, core picks the port", [](auto& f) { f.portForward.control_portforward_newchannel(7, u"10.0.0.2:22"_s, 0); },
       "control_portforward_newchannel", {7, u"port"_s, u""_s, u"10.0.0.2:22"_s, 0}},
      {"mute passes through", [](auto& f) { f.audio.control_audio_set_mute(7, 3); }, "control_audio_set_mute", {7, 3}},
      {"carriage return", [](auto& f) { f.cmd.control_cmd_send_char(7, QString(QChar(13))); },
       "control_cmd_send_char", {7, u"\r"_s}},
      {"map with reconnect", [](auto& f) { f.usbip.control_usbip_map_device(7, u"{\"BusId\":\"1-2\"}"_s, true); },
       "control_usbip_map_device", {7, u"{\"BusId\":\"1-2\"}"_s, 1}},
      {"usb speed limit", [](auto& f) { f.usbip.control_usbip_set_speed_limit(7, 1, 2048); },
       "control_usbip_set_speed_limit", {7, 1, 2048}},
      {"plug-in id cut to 32 bits", [](auto& f) { f.camera.control_camera_stop_record(0x1'0000'0009LL); },
       "control_camera_stop_record", {9}},
  };
  for (const FeatureCase& c : cases) {
    const qint64 before = featureHarness().mark();
    c.call(b);
    const QList<QJsonArray> calls = featureHarness().argsOf(before, QString::fromLatin1(c.fn));
    ASSERT_EQ(calls.size(), 1) << c.name;
    EXPECT_EQ(calls.first(), c.expected) << c.name;
  }
}

TEST_F(FeatureBindingsTest, NullTextsGiveNoValueNotTheEmptyText) {
  ASSERT_TRUE(featureHarness().script(u"control_ssh_get_localaddress"_s, {QJsonValue::Null, u"127.0.0.1:7000"_s}));
  EXPECT_EQ(b.ssh.control_ssh_get_localaddress(7), std::nullopt);
  EXPECT_EQ(b.ssh.control_ssh_get_localaddress(7), std::optional<QString>(u"127.0.0.1:7000"_s));
  ASSERT_TRUE(featureHarness().script(u"control_portforward_getchanneladdress"_s, {QJsonValue::Null}));
  EXPECT_EQ(b.portForward.control_portforward_getchanneladdress(7, 1), QString());
  EXPECT_EQ(b.file.control_file_enum_remotefile(7, u"/nowhere"_s), std::nullopt);
}

TEST_F(FeatureBindingsTest, TransferStateReadsBothCountersAndIsNotGivenBack) {
  EXPECT_EQ(b.file.control_file_get_file_transferstate(7), std::nullopt);
  const qint64 big = 5'000'000'000LL;
  ASSERT_TRUE(featureHarness().script(u"control_file_get_file_transferstate"_s, QJsonArray{QJsonValue(QJsonArray{big, big * 2})}));
  const std::optional<VNCoreLinkTransferProgress> state = b.file.control_file_get_file_transferstate(7);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->transferred, big);
  EXPECT_EQ(state->total, big * 2);
  EXPECT_TRUE(args(u"vn_core_link_release_propertyparam"_s).isEmpty());
  ASSERT_TRUE(featureHarness().script(u"control_file_get_total_queuesize"_s, {big * 3}));
  EXPECT_EQ(b.file.control_file_get_total_queuesize(7), quint64(big * 3));
}

QJsonObject listingOf(const std::optional<QString>& text) {
  return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
}

QStringList namesOf(const QJsonObject& listing) {
  QStringList names;
  for (const QJsonValue& entry : listing.value(u"items"_s).toArray()) {
    names << entry.toObject().value(u"file_name"_s).toString();
  }
  return names;
}

QJsonObject entryNamed(const QJsonObject& listing, const QString& name) {
  for (const QJsonValue& entry : listing.value(u"items"_s).toArray()) {
    if (entry.toObject().value(u"file_name"_s).toString() == name) return entry.toObject();
  }
  return {};
}

// A host's folder, as plug-in 7 (no session named) sees it.
QString hostFolder() { return featureHarness().filesRoot() + u"/plugin-7"_s; }

void writeHostFile(const QString& relative, const QByteArray& content = "x") {
  const QString path = hostFolder() + u'/' + relative;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

TEST_F(FeatureBindingsTest, LocalListingComesFromTheDiskAndRemoteFromTheScript) {
  QTemporaryDir folder;
  QFile(folder.filePath(u"a.txt"_s)).open(QIODevice::WriteOnly);
  QDir(folder.path()).mkdir(u"sub"_s);
  const QJsonObject local = listingOf(b.file.control_file_enum_localfile(7, folder.path(), true));
  EXPECT_EQ(local.value(u"full_path"_s).toString(), folder.path());
  EXPECT_EQ(namesOf(local), (QStringList{u"sub"_s, u"a.txt"_s}));
  EXPECT_EQ(entryNamed(local, u"a.txt"_s).value(u"full_path"_s).toString(), folder.filePath(u"a.txt"_s));
  EXPECT_EQ(args(u"control_file_enum_localfile"_s).value(0), (QJsonArray{7, folder.path(), 1}));

  ASSERT_TRUE(featureHarness().script(u"control_file_enum_remotefile"_s,
                                      {QJsonObject{{u"full_path"_s, u"C:\\x"_s}}}));
  EXPECT_EQ(b.file.control_file_enum_remotefile(7, u"C:/x"_s),
            std::optional<QString>(u"{\"full_path\":\"C:\\\\x\"}"_s));
  EXPECT_EQ(args(u"control_file_enum_remotefile"_s).value(0), (QJsonArray{7, u"C:/x"_s, 1}));
}

TEST_F(FeatureBindingsTest, RemoteListingsAnswerTheHostsFolderInTheAskedStyle) {
  writeHostFile(u"C/Users/demo/report.txt"_s, "12345");
  writeHostFile(u"C/Users/demo/.profile"_s);
  writeHostFile(u"home/u/notes.md"_s);

  const QJsonObject drives = listingOf(b.file.control_file_enum_remotefile(7, u"#DRIVES"_s));
  EXPECT_EQ(namesOf(drives).mid(0, 2), (QStringList{u"C:"_s, u"D:"_s}));
  EXPECT_EQ(entryNamed(drives, u"C:"_s).value(u"drive_type"_s).toInt(), 3);
  QStringList specials;
  for (const QJsonValue& entry : drives.value(u"items"_s).toArray()) {
    specials << entry.toObject().value(u"special_name"_s).toString();
  }
  EXPECT_EQ(specials, (QStringList{{}, {}, u"#desktop"_s, u"#personal"_s, u"#downloads"_s}));
  EXPECT_EQ(listingOf(b.file.control_file_enum_remotefile(7, u""_s)).value(u"full_path"_s).toString(), u"#drives"_s);

  // Asked with slashes, answered with backslashes; dot names hidden, times as FILETIME.
  const QJsonObject users = listingOf(b.file.control_file_enum_remotefile(7, u"C:/Users/demo/"_s));
  EXPECT_EQ(users.value(u"full_path"_s).toString(), u"C:\\Users\\demo"_s);
  EXPECT_EQ(users.value(u"path"_s).toString(), u"C:\\Users"_s);
  const QJsonObject report = entryNamed(users, u"report.txt"_s);
  EXPECT_EQ(report.value(u"full_path"_s).toString(), u"C:\\Users\\demo\\report.txt"_s);
  EXPECT_EQ(report.value(u"data_len"_s).toInteger(), 5);
  EXPECT_GT(report.value(u"last_write_time"_s).toInteger(), 116444736000000000LL);
  EXPECT_EQ(report.value(u"file_attributes"_s).toInteger() & 2, 0);
  EXPECT_EQ(entryNamed(users, u".profile"_s).value(u"file_attributes"_s).toInteger() & 2, 2);
  const QString folderIcon = entryNamed(listingOf(b.file.control_file_enum_remotefile(7, u"C:"_s)), u"Users"_s)
                                 .value(u"file_icon"_s).toString();
  EXPECT_FALSE(folderIcon.isEmpty());
  EXPECT_NE(folderIcon, report.value(u"file_icon"_s).toString());
  const QJsonObject drive = listingOf(b.file.control_file_enum_remotefile(7, u"c:\\"_s));
  EXPECT_EQ(drive.value(u"full_path"_s).toString(), u"C:"_s);
  EXPECT_EQ(drive.value(u"file_name"_s).toString(), u"C:"_s);
  EXPECT_EQ(listingOf(b.file.control_file_enum_remotefile(7, u"/"_s)).value(u"file_name"_s).toString(), u"/"_s);

  const QJsonObject home = listingOf(b.file.control_file_enum_remotefile(7, u"/home/u"_s));
  EXPECT_EQ(home.value(u"full_path"_s).toString(), u"/home/u"_s);
  EXPECT_EQ(entryNamed(home, u"notes.md"_s).value(u"full_path"_s).toString(), u"/home/u/notes.md"_s);
  EXPECT_TRUE(listingOf(b.file.control_file_enum_remotefile(7, u"/home/u"_s, false)).value(u"items"_s).toArray().isEmpty());

  const struct {
    const char* name;
    QString path;
  } none[] = {{"missing folder", u"C:\\Nope"_s}, {"no such drive", u"E:\\"_s},
              {"leaves the folder", u"/home/../../.."_s}, {"relative", u"home"_s}};
  for (const auto& c : none) {
    EXPECT_EQ(b.file.control_file_enum_remotefile(7, c.path), std::nullopt) << c.name;
  }
}

TEST_F(FeatureBindingsTest, RemoteOperationsActOnTheHostsFolderAndLocalOnesOnTheDisk) {
  writeHostFile(u"D/work/old.txt"_s);
  writeHostFile(u"D/tree/inner/deep.txt"_s);
  EXPECT_EQ(b.file.control_file_operate_file(7, 3, u"D:\\made"_s, QString()), 0);
  EXPECT_TRUE(QFileInfo(hostFolder() + u"/D/made"_s).isDir());
  EXPECT_EQ(b.file.control_file_operate_file(7, 5, u"D:\\work\\old.txt"_s, u"D:\\work\\new.txt"_s), 0);
  EXPECT_TRUE(QFileInfo::exists(hostFolder() + u"/D/work/new.txt"_s));
  EXPECT_EQ(b.file.control_file_operate_file(7, 1, u"D:\\tree"_s, QString()), 0);
  EXPECT_FALSE(QFileInfo::exists(hostFolder() + u"/D/tree"_s));
  EXPECT_EQ(b.file.control_file_operate_file(7, 1, u"D:\\..\\..\\x"_s, QString()), -1);

  QTemporaryDir local;
  EXPECT_EQ(b.file.control_file_operate_file(7, 4, local.filePath(u"n"_s), QString()), 0);
  EXPECT_TRUE(QFileInfo(local.filePath(u"n"_s)).isDir());
  EXPECT_EQ(b.file.control_file_operate_file(7, 4, local.filePath(u"n"_s), QString()), -1);
  EXPECT_EQ(b.file.control_file_operate_file(7, 6, local.filePath(u"n"_s), local.filePath(u"m"_s)), 0);
  EXPECT_TRUE(QFileInfo(local.filePath(u"m"_s)).isDir());
}

// The demo stack leaves one home per host layout and the layout of each host id (the hosts here are
// plug-ins without a session, so their ids are "plugin-<n>").
void writeTemplates(const QByteArray& layouts) {
  const QString templates = featureHarness().filesRoot() + u"/#templates"_s;
  const auto write = [&](const QString& relative, const QByteArray& content) {
    const QString path = templates + u'/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  };
  write(u"linux/home/demo/Documents/Welcome.txt"_s, "welcome");
  write(u"linux/home/demo/Documents/Reports/quarterly.csv"_s, "q,1");
  write(u"linux/home/demo/.profile"_s, "export A=1");
  write(u"windows/C/Users/demo/Documents/Welcome.txt"_s, "welcome");
  write(u"windows/D/Projects/readme.md"_s, "# readme");
  write(u"layouts.json"_s, layouts);
}

QStringList filesUnder(const QString& folder) {
  QStringList files;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    files << QDir(folder).relativeFilePath(it.next());
  }
  files.sort();
  return files;
}

TEST_F(FeatureBindingsTest, AHostsFirstMappingMakesItsFolderFromItsLayoutsTemplateAndNeverAgain) {
  writeTemplates(R"({"plugin-41":"linux","plugin-42":"windows","plugin-43":"mac","plugin-44":"../linux",
                     "plugin-45":"layouts.json","plugin-47":"linux"})");
  const QString root = featureHarness().filesRoot();
  const QString linuxHome = root + u"/plugin-41"_s;
  ASSERT_FALSE(QFileInfo::exists(linuxHome)) << "a host's folder before any session mapped it";

  const QJsonObject documents = listingOf(b.file.control_file_enum_remotefile(41, u"/home/demo/Documents"_s));
  EXPECT_EQ(documents.value(u"full_path"_s).toString(), u"/home/demo/Documents"_s);
  EXPECT_TRUE(namesOf(documents).contains(u"Welcome.txt"_s)) << namesOf(documents).join(u' ').toStdString();
  EXPECT_EQ(filesUnder(linuxHome), (QStringList{u"home/demo/.profile"_s, u"home/demo/Documents/Reports/quarterly.csv"_s,
                                                u"home/demo/Documents/Welcome.txt"_s}));
  // What a user removed stays removed when a session maps the host again.
  EXPECT_EQ(b.file.control_file_operate_file(41, 1, u"/home/demo/Documents/Welcome.txt"_s, QString()), 0);
  EXPECT_FALSE(namesOf(listingOf(b.file.control_file_enum_remotefile(41, u"/home/demo/Documents"_s))).contains(u"Welcome.txt"_s));
  EXPECT_FALSE(QFileInfo::exists(linuxHome + u"/home/demo/Documents/Welcome.txt"_s));

  // A Windows host gets its second drive; its first listing is of its drives.
  listingOf(b.file.control_file_enum_remotefile(42, u"#DRIVES"_s));
  EXPECT_TRUE(QFileInfo::exists(root + u"/plugin-42/D/Projects/readme.md"_s));
  EXPECT_TRUE(QFileInfo::exists(root + u"/plugin-42/C/Users/demo/Documents/Welcome.txt"_s));
  EXPECT_FALSE(QFileInfo::exists(root + u"/plugin-42/home"_s));

  // Hosts with no template to be made from get an empty folder, and the templates stay as they were.
  const struct {
    const char* name;
    uint32_t plugin;
  } empty[] = {{"a layout without a template", 43}, {"a layout out of the templates", 44},
               {"a layout naming the manifest", 45}, {"not in the manifest", 46}};
  for (const auto& c : empty) {
    const QString folder = root + u"/plugin-"_s + QString::number(c.plugin);
    EXPECT_TRUE(listingOf(b.file.control_file_enum_remotefile(c.plugin, u"/"_s)).value(u"items"_s).toArray().isEmpty()) << c.name;
    EXPECT_TRUE(QFileInfo(folder).isDir()) << c.name;
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << c.name;
  }
  EXPECT_EQ(filesUnder(root + u"/#templates/linux"_s).size(), 3);

  // Sessions of one host mapping it at once each find it whole, and leave no copy behind.
  std::vector<std::thread> sessions;
  std::vector<QStringList> seen(6);
  for (size_t i = 0; i < seen.size(); ++i) {
    sessions.emplace_back([&, i] { seen[i] = namesOf(listingOf(b.file.control_file_enum_remotefile(47, u"/home/demo/Documents"_s))); });
  }
  for (std::thread& session : sessions) session.join();
  for (const QStringList& names : seen) EXPECT_EQ(names, (QStringList{u"Reports"_s, u"Welcome.txt"_s}));
  EXPECT_EQ(filesUnder(root + u"/plugin-47"_s).size(), 3);
  EXPECT_EQ(QDir(root).entryList({u"#making*"_s}, QDir::AllEntries | QDir::Hidden), QStringList());
}

TEST_F(FeatureBindingsTest, AManifestThatIsNoJsonGivesTheHostAnEmptyFolder) {
  writeTemplates("{\"plugin-48\":\"linux\"");
  EXPECT_TRUE(listingOf(b.file.control_file_enum_remotefile(48, u"/"_s)).value(u"items"_s).toArray().isEmpty());
  EXPECT_TRUE(QDir(featureHarness().filesRoot() + u"/plugin-48"_s).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The app marks a file paused once the core accepts the pause, and a user may resume it at once,
// while the core's transfer thread is still stopping it: each resume is accepted and the file
// lands whole.
TEST_F(FeatureBindingsTest, AResumeRightAfterAPauseOfTheMovingFileIsAcceptedAndItLandsWhole) {
  QTemporaryDir local;
  const QString source = local.filePath(u"slow.bin"_s);
  QByteArray content(1'000'000, '\0');
  for (qsizetype at = 0; at < content.size(); ++at) content[at] = char(at % 251);
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  const QString folder = u"C:\\resumed"_s;
  ASSERT_TRUE(featureHarness().command(QJsonObject{{u"cmd"_s, u"file"_s}, {u"rate"_s, 100'000}}));
  ASSERT_EQ(b.file.control_file_add_update_file(7, source, folder), 0);
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    const std::optional<VNCoreLinkTransferProgress> state = b.file.control_file_get_file_transferstate(7);
    return state && state->transferred > 0;
  }));
  // Back to back, the resume mostly reaches the core before its transfer thread has stopped the
  // file; later rounds find it stopped and waiting again.
  for (int round = 0; round < 5; ++round) {
    EXPECT_EQ(b.file.control_file_operate_file(7, 7, source, folder), 0) << round;
    EXPECT_EQ(b.file.control_file_operate_file(7, 8, source, folder), 0) << round;
  }
  ASSERT_TRUE(featureHarness().command(QJsonObject{{u"cmd"_s, u"file"_s}, {u"rate"_s, 0}}));
  const QString landed = hostFolder() + u"/C/resumed/slow.bin"_s;
  ASSERT_TRUE(StandinHarness::waitFor([&] { return QFileInfo::exists(landed); }, 15000));
  QFile result(landed);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), content);
  EXPECT_FALSE(QFileInfo::exists(landed + u".###"_s));
}

TEST_F(FeatureBindingsTest, CameraCellsAreReadOnlyWhenTheCallSucceeds) {
  CameraPropertyRange range;
  EXPECT_EQ(b.camera.control_camera_getvideoproperty_range(7, 0, 4, &range), 0);
  EXPECT_EQ(range.maximum, 4);
  EXPECT_EQ(range.defaultValue, 50);
  ASSERT_TRUE(featureHarness().script(u"control_camera_get_videoproperty"_s, {-3}));
  CameraPropertyValue value{9, 9};
  EXPECT_EQ(b.camera.control_camera_get_videoproperty(7, 0, 2, &value), -3);
  EXPECT_EQ(value.value, 0);
  EXPECT_EQ(value.flags, 0);
}

TEST_F(FeatureBindingsTest, SoundResultsArePassedBack) {
  ASSERT_TRUE(featureHarness().script(u"control_audio_put_enable_capture"_s, {-2}));
  EXPECT_EQ(b.audio.control_audio_put_enable_capture(7, 1), -2);
  ASSERT_TRUE(featureHarness().script(u"control_portforward_newchannel"_s, {0}));
  EXPECT_EQ(b.portForward.control_portforward_newchannel(7, u"h:1"_s, 80), 0);
}

}  // namespace
