// Adding a partner ID through the handler with the real host manager on the stand-in back end and
// the real local list in a temporary folder; only toasts, page and navigation are recorded.
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "add_device_page.h"
#include "add_device_services.h"
#include "add_fastcode_handler.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "local_mgr.h"
#include "localization_scope.h"
#include "button/pexa_button.h"
#include "input/pexa_input.h"
#include "pexa_theme.h"
#include "secret_protector.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The tests add an ID through the handler, directly or by typing into the page, and then compare
// what reached the back end, the host cache and the list file. This recorder stands in for the
// page's side effects and writes each call as one line, so comparing the whole list checks order
// as well as content. The recorder and the list manager are installed globally, so SetUp puts them
// in place before any add and TearDown takes them out again. A test with several adds clears the
// lines in between.
class RecordingAddDeviceServices final : public AddDeviceServices {
 public:
  void setVerifyCode(const QString& fastCode, const QString& checkCode) override {
    calls << u"setVerifyCode "_s + fastCode + u' ' + checkCode;
  }
  void setVisitCode(const QString& fastCode, const QString& checkCode) override {
    // The quotes make an empty code visible in the recorded line.
    calls << u"setVisitCode "_s + fastCode + u" '"_s + checkCode + u'\'';
  }
  void toast(QWidget*, const QString& text) override { calls << u"toast "_s + text; }
  void rootToast(QWidget*, const QString& text) override { calls << u"rootToast "_s + text; }
  void closePage(QWidget*) override { calls << u"closePage"_s; }
  void showFastcodeGroup(QWidget*) override { calls << u"showFastcodeGroup"_s; }
  void track(const QString& value) override { calls << u"track "_s + value; }
  QStringList calls;
};

class AddFastcodeE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    // The key lives in the test's own temporary folder, so no key outside it is read or written.
    SecretProtector::setKeyFilePath(dir.filePath(u"key/secret.key"_s));
    // The source captures the fixture, so it must not be called after the fixture is gone;
    // TearDown uninstalls the manager while the members still exist.
    local->setFilePathSource([this]() -> std::optional<QString> { return dir.filePath(u"fsCodeData/config"_s); });
    LocalMgr::install(local);
    AddDeviceServices::install(services);
  }
  void TearDown() override {
    AddDeviceServices::install(nullptr);
    LocalMgr::install(nullptr);
    HostStandinTest::TearDown();
  }

  // Runs one add to its end and checks both callbacks against the returned status. The lambdas
  // capture locals by reference, which works because awaitTask returns only with the finished
  // result.
  RequestStatus add(const QString& fastCode, const QString& code, const QString& note, bool toList = false) {
    bool succeeded = false;
    // Optional, so that a callback that was never called differs from every status.
    std::optional<RequestStatus> heard;
    const RequestStatus status = awaitTask(AddDeviceFastcodeHandler::handle(
        &page, FsModel{fastCode, code, note, 0, 3}, toList, [&heard](RequestStatus s) { heard = s; },
        [&succeeded] { succeeded = true; }));
    EXPECT_EQ(heard, status) << "onResult hears every status";
    EXPECT_EQ(succeeded, status == RequestStatus::success);
    return status;
  }
  // Takes the latest request to the path. The log keeps the body as a string, hence the second
  // parse; with no request the result is an empty object, so a comparison fails instead of reading
  // past the list.
  QJsonObject bodyOf(const QString& path) const {
    const QList<QJsonObject> sent = callsTo(path);
    if (sent.isEmpty()) return {};
    return QJsonDocument::fromJson(sent.last().value(u"body"_s).toString().toUtf8()).object();
  }
  QStringList posts() {
    QStringList lines;
    for (const QString& line : calls()) {
      if (line.startsWith(u"POST /fastcode-records"_s)) lines << line;
    }
    return lines;
  }

  // The expected toasts are English texts, so the locale is fixed for the whole fixture.
  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  // Declared before local: members are destroyed in reverse order, so the fixture lets go of the
  // manager before the folder is removed.
  QTemporaryDir dir;
  QWidget page;
  std::shared_ptr<LocalMgr> local = std::make_shared<LocalMgr>();
  std::shared_ptr<RecordingAddDeviceServices> services = std::make_shared<RecordingAddDeviceServices>();
};

TEST_F(AddFastcodeE2eTest, AnAddedIdReachesTheAccountTheHostCacheAndTheLocalList) {
  EXPECT_EQ(add(u"902218364"_s, u"ab12"_s, u"Lab"_s, true), RequestStatus::success);
  EXPECT_EQ(bodyOf(u"/fastcode-records"_s), (QJsonObject{{u"fastcode"_s, u"902218364"_s}, {u"memo"_s, u"Lab"_s}}));
  // The cache is keyed with a "k" prefix, while the request body above carries the bare digits.
  ASSERT_TRUE(VNHostMgr::share().fastcodeGroupGetHost(u"k902218364"_s));
  EXPECT_EQ(services->calls, (QStringList{u"setVerifyCode 902218364 ab12"_s, u"setVisitCode 902218364 'ab12'"_s,
                                          u"rootToast Added"_s, u"showFastcodeGroup"_s, u"closePage"_s}));

  // The file may appear after the add has returned, so the test waits for it before reading.
  ASSERT_TRUE(vn::test::waitUntil([this] { return QFile::exists(dir.filePath(u"fsCodeData/config"_s)); }));
  // Loads the list from disk, so the next check covers the stored entry, with its code readable
  // again.
  awaitTask(local->readFsFromFile());
  EXPECT_EQ(local->hasItemWithName(u"902218364"_s), (FsModel{u"902218364"_s, u"ab12"_s, u"Lab"_s, 0, 3}));
  QFile file(dir.filePath(u"fsCodeData/config"_s));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_FALSE(text.contains("ab12")) << text.constData();
  // Matches raw text, so it also pins the order of the two keys and the compact form without
  // spaces.
  EXPECT_TRUE(text.contains(R"("controlTime":0,"residueConTime":3)")) << text.constData();

  // The back end refuses a second add of the same ID with its "already listed" code.
  services->calls.clear();
  EXPECT_EQ(add(u"902218364"_s, {}, {}), RequestStatus::exist);
  EXPECT_EQ(services->calls, QStringList{u"toast ID already in device list"_s});
}

TEST_F(AddFastcodeE2eTest, BadIdsAndFailuresKeepThePageAndSendNothingTheyShouldNot) {
  struct Case {
    QString fastCode;
    RequestStatus status;
    QString toast;
  };
  // Lengths 0, 8 and 12: empty has a status of its own, the other two share the length error.
  const std::vector<Case> cases{{u""_s, RequestStatus::fastCodeNull, u"ID cannot be empty"_s},
                                {u"12345678"_s, RequestStatus::fastCodeLengthError, u"Enter 9 or 10 digit ID"_s},
                                {u"123456789012"_s, RequestStatus::fastCodeLengthError, u"Enter 9 or 10 digit ID"_s}};
  for (const Case& c : cases) {
    services->calls.clear();
    EXPECT_EQ(add(c.fastCode, {}, {}), c.status) << c.fastCode.toStdString();
    EXPECT_EQ(services->calls, QStringList{u"toast "_s + c.toast});
  }
  // Checked after all three cases, which shows that the ID is validated before anything is sent.
  EXPECT_TRUE(posts().isEmpty()) << "no request for a bad ID";

  answer(u"POST"_s, u"/fastcode-records"_s, 500, QJsonObject{{u"error"_s, u"boom"_s}}, 1);
  services->calls.clear();
  EXPECT_EQ(add(u"k1234567890"_s, {}, {}), RequestStatus::fail);
  EXPECT_EQ(services->calls, QStringList{u"toast Add failed"_s});
  EXPECT_EQ(posts().size(), 1) << "eleven characters with the prefix are sent";
  EXPECT_FALSE(QFile::exists(dir.filePath(u"fsCodeData/config"_s))) << "a failed add is not recorded";
}

TEST_F(AddFastcodeE2eTest, AnIdTypedIntoTheDeviceListsPageIsAddedAndAnEmptyOneIsRefused) {
  // What the device list's add icon opens.
  QWidget window;
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  window.resize(900, 600);
  auto* addPage = new AddDevicePage(AddDevicePage::Params::fromArguments(
      QVariantMap{{u"tab"_s, 0}, {u"width"_s, 600}, {u"height"_s, 438},
                  {u"types"_s, QStringList{u"fsDevice"_s, u"pcDevice"_s, u"mobileDevice"_s, u"aiDevice"_s}}}),
      &window);
  addPage->resize(900, 600);
  window.show();
  // A QPointer turns null if the button is destroyed, whereas a plain pointer would dangle once
  // the page goes away.
  QPointer<PexaButton> ok = addPage->okButton();
  QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
  ASSERT_TRUE(vn::test::waitUntil([this] { return services->calls.size() >= 2; }));
  // The tracked value stays Chinese although the locale is English, so it does not follow the
  // translated label.
  EXPECT_EQ(services->calls, (QStringList{u"track 确定"_s, u"toast ID cannot be empty"_s}));

  services->calls.clear();
  // Sends real key events instead of setting the text, so the field handles the input as it would
  // a user's.
  const auto type = [](PexaInput* field, const QString& text) {
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), text);
  };
  // Typed with spaces, yet the request, the codes and the list below all carry 902218364.
  type(addPage->fastcodeInput(), u"902 218 364"_s);
  type(addPage->codeInput(), u"ab12"_s);
  type(addPage->noteInput(), u"Lab"_s);
  QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
  // Waits for closePage because it is the last line expected, so the ones before it are already
  // recorded.
  ASSERT_TRUE(vn::test::waitUntil([this] { return services->calls.contains(u"closePage"_s); }));
  EXPECT_EQ(bodyOf(u"/fastcode-records"_s), (QJsonObject{{u"fastcode"_s, u"902218364"_s}, {u"memo"_s, u"Lab"_s}}));
  // Unlike the first test, no showFastcodeGroup comes between the toast and the closing of the
  // page.
  EXPECT_EQ(services->calls, (QStringList{u"track 确定"_s, u"setVerifyCode 902218364 ab12"_s,
                                          u"setVisitCode 902218364 'ab12'"_s, u"rootToast Added"_s, u"closePage"_s}));
  EXPECT_TRUE(VNHostMgr::share().fastcodeGroupGetHost(u"k902218364"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return QFile::exists(dir.filePath(u"fsCodeData/config"_s)); }));
  awaitTask(local->readFsFromFile());
  EXPECT_EQ(local->hasItemWithName(u"902218364"_s), (FsModel{u"902218364"_s, u"ab12"_s, u"Lab"_s, 0, 3}));
}

}  // namespace
