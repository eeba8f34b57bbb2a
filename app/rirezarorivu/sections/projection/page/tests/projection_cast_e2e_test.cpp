// The sender's road from the page to the back end: a cast code typed into the page, the safety
// reminder acknowledged, one display, and the real view model and casting manager sending the
// trigger to the back-end stand-in, which answers with a record so the page waits for the casting
// session. Only the page's own neighbours (display list, configuration, badge windows) are fakes.

#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "backend_standin_process.h"
#include "button/pexa_button.h"
#include "http_connection_client.h"
#include "input/pexa_input.h"
#include "pexa_http.h"
#include "pexa_normal_page.h"
#include "pexa_router.h"
#include "projection_connect_widget.h"
#include "projection_dialog.h"
#include "projection_page_fakes.h"
#include "projection_view_model.h"
#include "projection_widget.h"
#include "qstring_print.h"
#include "root_dialog_fixture.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ProjectionCastE2eTest : public RootDialogFixture {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<QTemporaryDir>();
    backend = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    folder->path(), QStringList{u"api=https"_s});
  }
  static void TearDownTestSuite() {
    backend.reset();
    folder.reset();
  }
  void SetUp() override {
    RootDialogFixture::SetUp();
    backend->reset();
    backend->clearLog();
    QFile ca(backend->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    const auto client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::stdApi, backend->authority(u"api"_s));
    backend->script({{u"path"_s, u"/mirror-cast/code"_s},
                     {u"body"_s, QJsonObject{{u"id"_s, 1}, {u"cast_code"_s, u"482913"_s}}}});
    backend->script({{u"path"_s, u"/mirror-cast/code/654321"_s},
                     {u"body"_s, QJsonObject{{u"id"_s, 2}, {u"cast_code"_s, u"654321"_s}}}});
    ProjectionPageServices::install(services);
    model = std::make_unique<ProjectionViewModel>();
    ProjectionViewModel* raw = model.get();
    QCoro::Task<QVariant> pushed = PexaRouter::push(
        delegate->context(),
        std::make_shared<PexaNormalPage>([raw](QWidget* parent) { return new ProjectionWidget(parent, raw); },
                                         u"/projection"_s));
    Q_UNUSED(pushed);
    router_test::settle();
    passLock();
    widget = root()->findChild<ProjectionWidget*>();
    ASSERT_NE(widget, nullptr);
  }
  void TearDown() override {
    ProjectionPageServices::install(nullptr);
    VNHttpConfig::resetHosts();
    PexaHttp::share().setBaseOption(BaseOption::defaults());
    RootDialogFixture::TearDown();
    model.reset();
  }
  QList<QJsonObject> callsTo(const QString& path) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : backend->calls()) {
      if (call.value(u"path"_s).toString() == path) found << call;
    }
    return found;
  }

  static inline std::unique_ptr<QTemporaryDir> folder;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> backend;
  std::shared_ptr<FakePageServices> services = std::make_shared<FakePageServices>();
  std::unique_ptr<ProjectionViewModel> model;
  QPointer<ProjectionWidget> widget;
};

TEST_F(ProjectionCastE2eTest, ThePageShowsTheBackEndsCodeAndCastsThroughIt) {
  // Entering the page asks the back end for this PC's code (the QR picture is looked for first).
  ASSERT_TRUE(vn::test::waitUntil([this] {
    advance(300);
    return model->castCode() == u"482913"_s;
  }));
  EXPECT_FALSE(callsTo(u"/mirror-cast/code"_s).isEmpty());

  ProjectionConnectWidget* sender = widget->body()->connectWidget();
  sender->input()->lineEdit()->setFocus();
  QTest::keyClicks(sender->input()->lineEdit(), u"654321"_s);
  QTest::keyClick(sender->input()->lineEdit(), Qt::Key_Return);
  router_test::settle();
  passLock();
  auto* footer = alert() != nullptr ? alert()->findChild<ProjectionSafetyReminderFooter*>() : nullptr;
  ASSERT_NE(footer, nullptr) << "Enter with a valid code opens the reminder";
  advance(3000);
  router_test::settle();
  click(footer->acknowledgeButton());
  router_test::settle();
  passLock();

  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsTo(u"/mirror-cast/code/654321"_s).isEmpty(); }));
  // The display was settled before the request went out.
  EXPECT_EQ(services->calls.filter(u"config"_s), QStringList{u"config projection_screen_index base 0"_s});
  const QJsonObject body =
      QJsonDocument::fromJson(callsTo(u"/mirror-cast/code/654321"_s).first().value(u"body"_s).toString().toUtf8()).object();
  // The service link is down here: no partner ID and an empty verification code go with it.
  EXPECT_TRUE(body.contains(u"fastcodepwd"_s));
  EXPECT_FALSE(body.contains(u"fastcode"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return model->status() == ProjectionStatus::connecting; }));
  EXPECT_EQ(sender->button()->options().text, u"End projection"_s);
}

}  // namespace
