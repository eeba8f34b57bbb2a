// Cloud mapping in a session on the stand-in core and the stand-in back end: the temporary
// account asked with the permission's write flag, the mount value, the remote's answer and the
// retry toast when it does not come.

#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>

#include "app_localizations.h"
#include "backend_standin_process.h"
#include "http_connection_client.h"
#include "l10n.h"
#include "manual_time_source.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "vm_fixture.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class CloudStorageSessionTest : public VmTest {
 protected:
  // The directory is created first because the process is given its path.
  static void SetUpTestSuite() {
    _backendDir = std::make_unique<QTemporaryDir>();
    _backend = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _backendDir->path(), QStringList{u"api=https"_s});
  }
  // The process goes before its directory, which is deleted from disk when its object is
  // destroyed.
  static void TearDownTestSuite() {
    _backend.reset();
    _backendDir.reset();
  }
  void SetUp() override {
    VmTest::SetUp();
    _backend->reset();
    _backend->clearLog();
    QFile ca(_backend->caPem());
    ca.open(QIODevice::ReadOnly);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    const auto client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    // The factory hands out the same client each time, with the TLS settings made above.
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    // A static setting that outlasts the test; TearDown puts the hosts back.
    VNHttpConfig::setBaseUrl(HostType::stdApi, _backend->authority(u"api"_s));
    _backend->script({{u"path"_s, u"/cloud-files/tmp-token"_s},
                      {u"body"_s, QJsonObject{{u"username"_s, u"dav-user"_s}, {u"password"_s, u"dav-pass-0123456789"_s},
                                              {u"ttl"_s, 60}}}});
    // The size arrives as the text "2048" and is expected in the mount call as the number 2048.
    _backend->script({{u"path"_s, u"/cloud-files/service"_s},
                      {u"body"_s, QJsonObject{{u"service"_s, QJsonObject{{u"total_size"_s, u"2048"_s}}}}}});
    vmServices->mainAnswers.insert(u"getCloudStorageInfo"_s, QVariantMap{{u"url"_s, u"https://dav.example/x"_s}});
  }
  void TearDown() override {
    BaseToast::dismiss();
    VNHttpConfig::resetHosts();
    VmTest::TearDown();
  }
  std::shared_ptr<RemoteDesktopVM> startedVm(const QString& id, const QString& platform,
                                             std::shared_ptr<VNHost> host = nullptr) {
    // The platform is part of the core's answer to a successful connection, so it must be set
    // before connecting.
    services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, platform}};
    connectDesktop(id, std::move(host));
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = id;
    arguments.windowKeyCode = u"tab-1"_s;
    arguments.multipleTabController = tabs;
    auto vm = RemoteDesktopVM::create(arguments);
    made.push_back(vm);
    EXPECT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
    // Taken after start-up, so that mounts() sees only the calls a test causes. The back end's log
    // is cleared for the same reason.
    mark = harness().mark();
    _backend->clearLog();
    return vm;
  }
  // Each match overwrites the one before, so the latest request counts when a test opens the
  // storage twice. With no request the result is an empty object.
  QJsonObject tokenAsk() const {
    QJsonObject body;
    for (const QJsonObject& call : _backend->calls()) {
      if (call.value(u"path"_s).toString() == u"/cloud-files/tmp-token"_s) {
        body = QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
      }
    }
    return body;
  }
  // Counts from mark; a test that mounts again moves mark forward to look at the new call alone.
  QList<QJsonArray> mounts() const { return harness().argsOf(mark, u"control_desktop_enable_clouddisk"_s); }
  // Gives an empty string when no toast is showing, which the tests use to check that none
  // appeared.
  static QString toastText() {
    ToastWidget* toast = BaseToast::isShowing() ? BaseToast::toastWidget() : nullptr;
    return toast != nullptr ? toast->options().message : QString();
  }

  qint64 mark = 0;
  static inline std::unique_ptr<QTemporaryDir> _backendDir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _backend;
};

TEST_F(CloudStorageSessionTest, ThePermissionDecidesTheWriteFlagAndTheMountValue) {
  auto vm = startedVm(u"CS1"_s, u"windows"_s);
  // The permission gives two values: onlyDownload asks for an account without write access and
  // mounts with 4, while modifyFiles asks for write access and mounts with 2.
  vm->propertyData.cloudStoragePermission = CloudStoragePermissionMode::onlyDownload;
  awaitTask(vm->openCloudStorage(true));
  EXPECT_EQ(tokenAsk().value(u"to_is_write"_s), false);
  EXPECT_FALSE(tokenAsk().contains(u"to_fastcode"_s));
  ASSERT_EQ(mounts().size(), 1);
  EXPECT_EQ(mounts().first().at(1).toInt(), 4);
  EXPECT_EQ(mounts().first().at(3).toString(), u"https://dav.example/x"_s);
  EXPECT_EQ(mounts().first().at(4).toString(), u"dav-user"_s);
  // The password must not be handed to the core in the form the back end sent it.
  EXPECT_NE(mounts().first().at(5).toString(), u"dav-pass-0123456789"_s);
  EXPECT_EQ(mounts().first().at(6).toInteger(), 2048);
  // Set while the remote's answer is awaited. The answer clears it and decides enableCloudStorage,
  // so a sent mount call alone does not count as mapped.
  EXPECT_TRUE(vm->isCloudStorageOpen);
  // The remote answers: on, with the permission's toast.
  vm->onNotifyClientCloudDiskRsp(1);
  EXPECT_TRUE(vm->propertyData.enableCloudStorage);
  EXPECT_FALSE(vm->isCloudStorageOpen);
  EXPECT_EQ(toastText(), ::l10n().rdOpenCloudStorageOnlyDownload());
  // Otherwise this toast would still be showing when the status 0 below is checked for having
  // none.
  BaseToast::dismiss();

  // Full access: "to_is_write" true, value 2; a status 0 turns it off without a toast.
  vm->propertyData.cloudStoragePermission = CloudStoragePermissionMode::modifyFiles;
  mark = harness().mark();
  awaitTask(vm->openCloudStorage(true));
  EXPECT_EQ(tokenAsk().value(u"to_is_write"_s), true);
  ASSERT_EQ(mounts().size(), 1);
  EXPECT_EQ(mounts().first().at(1).toInt(), 2);
  vm->onNotifyClientCloudDiskRsp(0);
  EXPECT_FALSE(vm->propertyData.enableCloudStorage);
  EXPECT_TRUE(toastText().isEmpty());
  // An answer nobody waits for is only logged.
  vm->propertyData.enableCloudStorage = true;
  vm->onNotifyClientCloudDiskRsp(0);
  // The earlier answer ended the wait, so this status 0 does not touch the setting.
  EXPECT_TRUE(vm->propertyData.enableCloudStorage);
}

TEST_F(CloudStorageSessionTest, ARemoteThatDoesNotAnswerGetsTheRetryToast) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  auto vm = startedVm(u"CS2"_s, u"windows"_s);
  // Installed after start-up and before the request, so that the wait for the remote's answer runs
  // on the manual clock.
  vn::toolkit::ScopedTimeSource time(clock);
  awaitTask(vm->openCloudStorage(true));
  // No answer is ever delivered; two seconds on the clock are enough for the timeout.
  clock->advance(2000);
  EXPECT_EQ(toastText(), ::l10n().rdCloudStorageOpenTimeoutRetry());
}

// A partner-ID session names the remote by its fast code, never by a device ID.
TEST_F(CloudStorageSessionTest, AFastCodeSessionAsksByTheFastCode) {
  auto host = makeHost(u"CS5"_s);
  host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(u"k987654321"_s, QCborMap{});
  auto vm = startedVm(u"CS5"_s, u"windows"_s, host);
  // Stops the test early if the host is not taken as a partner-ID session, since the checks below
  // would then mean nothing.
  ASSERT_TRUE(vm->isFastCodeControl());
  awaitTask(vm->openCloudStorage(true));
  const QJsonObject ask = tokenAsk();
  EXPECT_EQ(ask.value(u"to_fastcode"_s).toString(), host->fastcode());
  // Guards the comparison above, which would also hold if both codes were empty.
  EXPECT_FALSE(ask.value(u"to_fastcode"_s).toString().isEmpty());
  EXPECT_FALSE(ask.contains(u"to_remoteid"_s));
  EXPECT_EQ(mounts().size(), 1);
}

TEST_F(CloudStorageSessionTest, AMacHostNeverMounts) {
  auto vm = startedVm(u"CS3"_s, u"macos"_s);
  // Even with the setting already on, a Mac host is turned away before the account is requested,
  // so neither the back end nor the core sees a call.
  vm->propertyData.enableCloudStorage = true;
  awaitTask(vm->openCloudStorage(true));
  EXPECT_TRUE(mounts().isEmpty());
  EXPECT_TRUE(tokenAsk().isEmpty());
}

TEST_F(CloudStorageSessionTest, APermissionChangeWhoseTokenFailsMountsNothingAndStillSaves) {
  auto vm = startedVm(u"CS4"_s, u"windows"_s);
  vm->propertyData.enableCloudStorage = true;
  // Fails one token request with status 500, in place of the good answer scripted in SetUp.
  _backend->script({{u"path"_s, u"/cloud-files/tmp-token"_s}, {u"status"_s, 500}, {u"times"_s, 1}});
  const int saves = vmServices->propertySaves;
  // With the mapping on, a new permission needs a new account and mount. The token fails, so the
  // mapping ends up off and nothing is mounted, yet the chosen permission is kept and saved
  // exactly once.
  awaitTask(vm->switchCloudStoragePermission(CloudStoragePermissionMode::onlyDownload));
  EXPECT_FALSE(vm->propertyData.enableCloudStorage);
  EXPECT_TRUE(mounts().isEmpty());
  EXPECT_EQ(vm->propertyData.cloudStoragePermission, CloudStoragePermissionMode::onlyDownload);
  EXPECT_EQ(vmServices->propertySaves, saves + 1);
  EXPECT_TRUE(log.contains(u"[remote_desktop_vm] [openCloudStorage] get cloud disk tmp token failed"_s));
  EXPECT_FALSE(log.lines().join(u'\n').contains(u"dav-pass-0123456789"_s));
}

}  // namespace
