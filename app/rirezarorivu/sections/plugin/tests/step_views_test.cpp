// The connect screen's building blocks through their real widgets: the loading step with its
// countdown and code field, the text field, the tab bar, the blurred background, the ad card and
// the authorisation part of a request.

#include <QtTest/QTest>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "cached_blur.h"
#include "credit_connect_params.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "plugin_animated_background.h"
#include "plugin_config.h"
#include "plugin_connect_small_panels.h"
#include "plugin_connect_widget_tag.h"
#include "plugin_loading_widget.h"
#include "plugin_text_field.h"
#include "plugin_wire_names.h"
#include "app_localizations.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class StepViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  vn::test::RecordingLogger log;
};

TEST_F(StepViewsTest, TheLoadingTextFollowsTheStateAndTheCountdownRule) {
  const struct {
    PluginState state;
    bool noCheckCode;
    bool needVerifyCode;
    bool firstSeamless;
    bool project;
    QString text;
    bool field;
  } cases[] = {
      {PluginState::connecting, false, false, true, false,
       u"Establishing remote connection... Closed display for smooth operation..."_s, false},
      {PluginState::connecting, false, false, false, false, u"Establishing remote connection..."_s, false},
      {PluginState::waitFirstFrame, false, false, false, false, u"Entering remote desktop..."_s, false},
      {PluginState::hostLoging, true, false, false, false, u"Request sent, waiting for acceptance（60s）..."_s, true},
      {PluginState::hostLoging, false, true, false, false, u"Request sent, waiting for acceptance（60s）..."_s, false},
      {PluginState::hostLoging, true, false, false, true, u"Establishing remote connection..."_s, true},
      {PluginState::hostLoging, false, false, false, false, u"Establishing remote connection..."_s, false},
      {PluginState::disconnect, true, false, false, false, QString(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.state).toStdString());
    PluginLoadingWidget::Inputs inputs;
    inputs.state = c.state;
    inputs.noCheckCode = c.noCheckCode;
    inputs.needVerifyCode = c.needVerifyCode;
    inputs.isFirstSeamless = c.firstSeamless;
    inputs.isFastCodeProject = c.project;
    inputs.verifyCodeTimes = 5;
    PluginLoadingWidget view(std::move(inputs));
    EXPECT_EQ(view.statusText(), c.text);
    EXPECT_EQ(view.codeField()->isVisibleTo(&view), c.field);
  }
}

TEST_F(StepViewsTest, TheCountdownStopsWhenTheStateMovesOnAndNeverRestarts) {
  int timeouts = 0;
  PluginLoadingWidget::Inputs inputs;
  inputs.state = PluginState::hostLoging;
  inputs.noCheckCode = true;
  inputs.verifyCodeTimes = 5;
  inputs.onTimeout = [&] { ++timeouts; };
  PluginLoadingWidget view(inputs);
  clock->advance(10000);
  EXPECT_EQ(view.secondsLeft(), 50);
  inputs.state = PluginState::connecting;
  view.setInputs(inputs);
  inputs.state = PluginState::hostLoging;
  view.setInputs(inputs);
  clock->advance(120000);
  EXPECT_EQ(timeouts, 0);
  EXPECT_EQ(view.secondsLeft(), 50);
  // No code field without attempts left.
  inputs.verifyCodeTimes = 0;
  view.setInputs(inputs);
  EXPECT_FALSE(view.codeField()->isVisibleTo(&view));
}

TEST_F(StepViewsTest, TheCodeFieldKeepsOnlyAllowedTextAndRefusesAnEmptyCode) {
  const VerifyCodeFormatter formatter;
  const struct {
    QString typed;
    QString kept;
  } cases[] = {{u"ab c"_s, QString()},    {u"Ab_9!#$%^&*()"_s, u"Ab_9!#$%^&*()"_s},
               {u"a@\"`b"_s, u"a@\"`b"_s}, {u"[x]-{y}|<>=+\\/;~,.?:"_s, u"[x]-{y}|<>=+\\/;~,.?:"_s},
               {u"码"_s, QString()},       {u"'"_s, QString()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(formatter.formatEditUpdate({}, TextEditingValue::collapsed(c.typed, int(c.typed.size()))).text, c.kept);
  }
  QStringList submitted;
  PluginLoadingWidget::Inputs inputs;
  inputs.state = PluginState::waitingInputVerifyCode;
  inputs.noCheckCode = true;
  inputs.verifyCodeTimes = 3;
  inputs.onVerifyCode = [&](const QString& code) { submitted.append(code); };
  PluginLoadingWidget view(inputs);
  view.codeField()->submit();
  EXPECT_TRUE(submitted.isEmpty());
  EXPECT_EQ(view.codeField()->errorLabel()->text(), u"Code cannot be empty"_s);
  EXPECT_EQ(view.codeField()->errorLine()->height(), 20);
  EXPECT_TRUE(view.codeField()->errorLabel()->styleSheet().contains(u"#DD3A5F"_s));
  view.codeField()->input()->setValue(u"k9"_s);
  view.codeField()->submit();
  EXPECT_EQ(submitted, QStringList{u"k9"_s});
  EXPECT_TRUE(view.codeField()->input()->options().isPassword);
}

TEST_F(StepViewsTest, AHintWithoutAnErrorLineStaysHidden) {
  bool toggled = false;
  PluginTextField field({.hintText = u"h"_s, .hintTips = u"the hint"_s,
                         .onHintToggle = [&](bool shown) { toggled = shown; }});
  field.show();
  EXPECT_EQ(field.errorLine()->height(), 0);
  field.setOptions({.errorText = u"wrong"_s, .hintText = u"h"_s, .hintTips = u"the hint"_s,
                    .onHintToggle = [&](bool shown) { toggled = shown; }});
  EXPECT_EQ(field.hintLink()->text(), u"Show Hint"_s);
  QTest::mouseClick(field.hintLink(), Qt::LeftButton);
  EXPECT_TRUE(toggled);
  EXPECT_EQ(field.hintLink()->text(), u"Hide Hint"_s);
}

TEST_F(StepViewsTest, TheTabBarFollowsTheOwnerAndRefusesTapsWhileDisabled) {
  bool enabled = false;
  QList<int> reported;
  PluginConnectWidgetTag tag({.tabs = {{u"A"_s, new QLabel(u"a"_s)}, {u"B"_s, new QLabel(u"b"_s)}},
                              .currentIndex = 1,
                              .onTagChanged = [&](int index) { reported.append(index); },
                              .enableTap = [&] { return enabled; }});
  EXPECT_EQ(tag.currentIndex(), 1);
  tag.tapTab(0);
  EXPECT_EQ(tag.currentIndex(), 1);
  tag.swipeTo(0);
  EXPECT_EQ(tag.currentIndex(), 0);
  enabled = true;
  tag.tapTab(0);  // no change, no report
  tag.tapTab(1);
  EXPECT_EQ(reported, (QList<int>{0, 1}));
  PluginConnectWidgetTag empty({});
  EXPECT_EQ(empty.labels(), (QStringList{u"Tag 1"_s, u"Tag 2"_s}));
}

// Draws the widget once (as a frame does) and lets the frame's follow-up run.
void paint(QWidget& widget) {
  (void)widget.grab();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST_F(StepViewsTest, TheBlurSnapshotIsTakenOncePerSizeAndPicture) {
  EXPECT_DOUBLE_EQ(CachedBlur::captureRatio(2.0), 1.0);
  EXPECT_DOUBLE_EQ(CachedBlur::captureRatio(1.0), 0.5);
  EXPECT_DOUBLE_EQ(CachedBlur::captureRatio(0.4), 0.25);
  EXPECT_DOUBLE_EQ(CachedBlur::captureRatio(3.0), 1.5);
  QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 48; ++y) picture.setPixel(x, y, qRgb(0, 0, 0));
  }
  CachedBlur blur;
  blur.resize(200, 100);
  blur.setPicture(picture);
  paint(blur);
  ASSERT_TRUE(blur.hasSnapshot());
  EXPECT_EQ(blur.captureCount(), 1);
  paint(blur);
  EXPECT_EQ(blur.captureCount(), 1) << "a repaint took a new snapshot";
  blur.resize(300, 100);
  paint(blur);
  EXPECT_EQ(blur.captureCount(), 2);
  EXPECT_EQ(blur.snapshotSize(), QSize(300, 100));
  // The blur softens the hard edge and clamps the borders.
  const QImage soft = CachedBlur::gaussianBlur(picture, 8);
  EXPECT_EQ(qRed(soft.pixel(0, 24)), 0);
  EXPECT_EQ(qRed(soft.pixel(63, 24)), 255);
  EXPECT_GT(qRed(soft.pixel(32, 24)), 60);
  EXPECT_LT(qRed(soft.pixel(32, 24)), 200);
}

TEST_F(StepViewsTest, TheAdCardIs280By152AtItsCornerWithTheLightShadowOutsideTheDarkMode) {
  QWidget parent;
  parent.resize(1000, 640);
  auto* card = new PluginConnectAdvPositionedWidget(20, new QLabel(u"ad"_s), &parent);
  card->place();
  EXPECT_EQ(card->child()->size(), QSize(280, 152));
  const QRect inParent(card->mapTo(&parent, card->child()->geometry().topLeft()), QSize(280, 152));
  EXPECT_EQ(inParent.right(), 1000 - 16 - 1);
  EXPECT_EQ(inParent.bottom(), 640 - 20 - 1);
  EXPECT_EQ(card->shadowColor(), QColor::fromRgba(0x0C000000));
}

TEST_F(StepViewsTest, TheAuthorisationPartEncodesInOrderAndMasksItsSecrets) {
  CreditConnectParams params;
  EXPECT_EQ(params.toJsonString(),
            uR"({"is_credit_apply":"0","is_credit_support":"0","credit_signature":"","credit_pwd":""})"_s);
  EXPECT_EQ(params.toString(),
            u"CreditConnectParams{isCreditConnect: false, isCreditApply: false, isCreditSupport: false, creditPwd: null, "
            u"creditSignature: null, creditStatus: PersonalCreditControlStatus.personalCreditControlNone}"_s);
  params.isCreditApply = true;
  params.isCreditSupport = true;
  params.creditSignature = u"sig-\"1"_s;
  params.applySuccessfulCredit(u"key-9"_s);
  EXPECT_FALSE(params.isCreditApply);
  EXPECT_EQ(params.creditStatus, PersonalCreditControlStatus::personalCreditControlStart);
  EXPECT_EQ(params.toJsonString(),
            uR"({"is_credit_apply":"0","is_credit_support":"1","credit_signature":"sig-\"1","credit_pwd":"key-9"})"_s);
  EXPECT_TRUE(params.toString().contains(u"creditPwd: [HIDDEN], creditSignature: [HIDDEN]"_s));
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(u"key-9"_s) || line.contains(u"sig-"_s)) << line.toStdString();
  }
  EXPECT_TRUE(log.contains(u"\"credit_pwd\":\"[HIDDEN]\""_s));
}

TEST_F(StepViewsTest, TipTextsAndWireNames) {
  const AppLocalizations& texts = english.localizations();
  EXPECT_EQ(plugin_config::pleaseInputSysNameTag(texts, u"windows"_s), u"windows system account"_s);
  EXPECT_EQ(plugin_config::pleaseInputSysNameTag(texts, u"Windows"_s), u"Windows system / Microsoft account"_s);
  EXPECT_EQ(plugin_config::limitedCharTag(texts, 20), u"Limit 20 chars"_s);
  EXPECT_EQ(plugin_wire_names::requestName(std::nullopt, {}, PluginConnectSourceType::unknown), u"desktop"_s);
  EXPECT_EQ(plugin_wire_names::requestName(PluginType::audio, {}, PluginConnectSourceType::unknown), u"soundv2"_s);
  EXPECT_EQ(plugin_wire_names::requestName(PluginType::file, {}, PluginConnectSourceType::flashTransfer), u"fileflash"_s);
  EXPECT_EQ(plugin_wire_names::requestName(PluginType::file, u"p"_s, PluginConnectSourceType::flashTransfer),
            u"superdesktop"_s);
}

}  // namespace

namespace {

// Answers every request with `reply` (a whole HTTP response).
class CannedHttpServer final : public QTcpServer {
 public:
  explicit CannedHttpServer(QByteArray reply) : _reply(std::move(reply)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          socket->readAll();
          socket->write(_reply);
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    listen(QHostAddress::LocalHost);
  }
  QString url() const { return u"http://127.0.0.1:"_s + QString::number(serverPort()) + u"/bg.png"_s; }

 private:
  QByteArray _reply;
};

}  // namespace

// A background address that is not found, not a picture or not http(s) logs the failure and
// leaves the background transparent; a "file:" address is never read.
TEST(PluginAnimatedBackgroundTest, BadAddressesLogTheFailureAndStayTransparent) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  CannedHttpServer missing("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
  CannedHttpServer text("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 11\r\nConnection: close\r\n\r\nhello world");
  const QStringList addresses = {missing.url(), text.url(), u"file:///etc/hostname"_s, u"ftp://127.0.0.1/x.png"_s};
  for (const QString& address : addresses) {
    SCOPED_TRACE(address.toStdString());
    log.clear();
    PluginAnimatedBackground background(QColor(0xF2, 0xF3, 0xF5), QString());
    background.resize(200, 120);
    bool finished = false;
    bool ok = true;
    QObject::connect(&background, &PluginAnimatedBackground::loadFinished, [&](bool result) {
      finished = true;
      ok = result;
    });
    background.setImageUrl(address);
    ASSERT_TRUE(vn::test::waitUntil([&] { return finished; }, 10000));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(background.hasPicture());
    EXPECT_TRUE(log.contains(u"Failed to load background image: "_s));
    // Nothing painted: the page shows through.
    QImage frame(background.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    background.render(&frame, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(frame.pixel(100, 60), qRgba(0, 0, 0, 0));
  }
  VnLogger::setImpl(nullptr);
}
