// The failure view through its real widgets, the toast rules of a failed connection and the texts
// that arrive in several languages.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "aliyun_captcha_verify_widget.h"
#include "app_localizations.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "language_text.h"
#include "language_utils.h"
#include "localization_scope.h"
#include "plugin_connect_widget_failed.h"
#include "plugin_error_tips.h"
#include "plugin_step_parts.h"
#include "plugin_text_field.h"
#include "recording_logger.h"
#include "rire_dedodir_webview.h"
#include "theme_config.h"
#include "uri_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The captcha check is a web view.
const bool kWebViewsPrepared = [] {
  // The lambda runs while the file's constants are initialised, ahead of the test bodies, so the
  // process is prepared before a test builds a captcha view. The returned true only gives the
  // constant a value; the captcha test asserts it.
  RireDedodir::prepareProcess();
  return true;
}();

// One recorded call of onReconnect, with its four arguments in order. An absent optional means the
// view passed no value, which the tests keep apart from an empty text.
struct Reconnect {
  std::optional<QString> code;
  bool needVerify = false;
  std::optional<QString> captchaVerifyParam;
  std::optional<QString> sceneId;
};

// The code sits directly in the PluginError here. errorWithMessage leaves that place empty and
// carries the code inside the nested ExpressError, so the two helpers exercise different ways of
// finding the code.
PluginError errorWithCode(qint64 code, PluginErrorType type = PluginErrorType::pluginConnectFail) {
  return PluginError(type, code);
}

// The code is narrowed to int for messageTypeCode, so callers must pass values that fit, as
// 134340610, 555 and 888 do.
PluginError errorWithMessage(qint64 code, const QString& message, PluginErrorType type) {
  ExpressError express(ExpressErrorType::expressFail);
  express.messageTypeCode = int(code);
  // An empty argument leaves the message unset instead of storing an empty text. The toast table
  // uses this for its rows without a message.
  if (!message.isEmpty()) express.message = message;
  return PluginError(type, std::nullopt, express);
}

// Each test gets a fresh fixture, so the recorded reconnects, the cancel count and the log start
// out empty. Views built by make() write into these members through their callbacks.
class FailureViewTest : public ::testing::Test {
 protected:
  // The logger receives the address of a fixture member, so TearDown must take it out again before
  // the fixture is destroyed; otherwise later log calls would go through a dangling pointer.
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  // Builds a view at a fixed size but does not show it; tests that need real layout or typed keys
  // call show() themselves. The callbacks capture the fixture, so a view must not outlive the test
  // that made it.
  std::unique_ptr<PluginFailedWidget> make(qint64 code, std::optional<PluginType> type = PluginType::desktop,
                                           bool fastCode = false, int residueTimes = 5) {
    PluginFailedWidget::Inputs inputs;
    inputs.error = errorWithCode(code);
    inputs.pluginType = type;
    inputs.isFastCodeConnect = fastCode;
    inputs.residueTimes = residueTimes;
    inputs.onReconnect = [this](const std::optional<QString>& c, bool needVerify, const std::optional<QString>& p,
                                const std::optional<QString>& s) { reconnects.push_back({c, needVerify, p, s}); };
    inputs.onCancel = [this] { ++cancels; };
    auto view = std::make_unique<PluginFailedWidget>(std::move(inputs));
    view->resize(800, 600);
    return view;
  }

  // Every text the view shows, in one string.
  static QString shownTexts(const QWidget& view) {
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>()) {
      // The views are usually hidden here, so isVisible() would be false for every label.
      // isVisibleTo(&view) asks whether the label would appear once the view is shown, which still
      // leaves out labels hidden on purpose.
      if (label->isVisibleTo(&view) && !label->text().isEmpty()) texts << label->text();
    }
    return texts.join(u" | "_s);
  }

  // Sets English for the whole test. As the first member it is in place before the others and
  // before any view is built, and the expected texts depend on it.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::test::RecordingLogger log;
  std::vector<Reconnect> reconnects;
  int cancels = 0;
};

TEST_F(FailureViewTest, EachCodeShowsItsViewTextsAndLinks) {
  using K = PluginFailedWidget::Kind;
  // The code alone does not settle the view. For example, 150626313 gives a reasons view with an
  // error line from the host list, but a tips view with a cancel link and no error line when
  // fastCode is true. Likewise -10001 names the camera for a camera plugin and the remote desktop
  // when there is no type.
  const struct {
    qint64 code;
    std::optional<PluginType> type;
    bool fastCode;
    K kind;
    QString text;
    QString errorLine;
    bool reasons;
    bool cancel;
    bool reconnect;
  } cases[] = {
      {-30002, PluginType::desktop, false, K::capture, u"Capture stopped, connection disconnected"_s,
       u"(Error:-30002)"_s, true, true, false},
      {-30001, PluginType::desktop, false, K::capture, u"Capture authorization denied, connection stopped"_s,
       u"(Error:-30001)"_s, true, true, false},
      {-20006, PluginType::portforward, false, K::notice,
       u"Your account is in use on another device. Current mapping interrupted"_s, QString(), false, false, false},
      {-20006, PluginType::file, false, K::notice,
       u"Your account is in use on another device. Current remote session terminated"_s, QString(), false, false,
       false},
      {-10001, PluginType::camera, false, K::tips, u"Target does not support remote camera"_s, QString(), false, true,
       false},
      {-10001, std::nullopt, false, K::tips, u"Target does not support remote desktop"_s, QString(), false, true,
       false},
      {42, PluginType::desktop, false, K::reasons, u"Connection interrupted"_s, u"(Error:42)"_s, true, false, false},
      {150626313, PluginType::desktop, false, K::reasons, u"Device Offline"_s, u"(Error:150626313)"_s, false, false,
       false},
      {150626313, PluginType::desktop, true, K::tips, u"ID does not exist or is offline"_s, QString(), false, true,
       false},
      {-1, PluginType::desktop, false, K::reasons,
       u"Connection interrupted. Please check the controller's network connection."_s, u"(Error:-1)"_s, false, false,
       false},
      {134238223, PluginType::desktop, false, K::reasons, u"Connection interrupted"_s, u"(Error:134238223)"_s, true,
       false, false},
      {-20001, PluginType::desktop, false, K::reasons, u"Network disconnected, check connection"_s, QString(), true,
       false, false},
      {-20001, PluginType::desktop, true, K::refused, u"No response, may not be at device"_s, QString(), false, false,
       true},
      {134340611, PluginType::desktop, false, K::refused, u"Connection request refused"_s, QString(), false, false,
       true},
      {134340612, PluginType::desktop, false, K::refused, u"No response, may not be at device"_s, QString(), false,
       false, true},
      {-20005, PluginType::desktop, false, K::refused, u"No response, may not be at device"_s, QString(), false, false,
       true},
      {134340609, PluginType::extendScreen, true, K::extendScreenFailed, u"Connection Failed"_s, QString(), false,
       true, false},
      {134340638, PluginType::desktop, false, K::tips,
       u"Connection failed, you have been blacklisted by the other party"_s, QString(), false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::number(c.code).toStdString() + (c.fastCode ? " device ID" : " host list"));
    auto view = make(c.code, c.type, c.fastCode);
    EXPECT_EQ(view->kind(), c.kind);
    EXPECT_EQ(view->mainText(), c.text);
    EXPECT_EQ(view->errorCodeLine(), c.errorLine);
    const QString shown = shownTexts(*view);
    // mainText() only reports the chosen text; this checks that a label really displays it.
    EXPECT_TRUE(shown.contains(c.text)) << shown.toStdString();
    // Every string contains the empty string, so the check would prove nothing for rows without an
    // error line. The comparison with errorCodeLine() above covers those.
    if (!c.errorLine.isEmpty()) {
      EXPECT_TRUE(shown.contains(c.errorLine)) << shown.toStdString();
    }
    // The accessors return null for a part the view does not have, so presence is tested by
    // pointer.
    EXPECT_EQ(view->reasonsBox() != nullptr, c.reasons);
    EXPECT_EQ(view->cancelLink() != nullptr, c.cancel);
    EXPECT_EQ(view->reconnectLink() != nullptr, c.reconnect);
    // Comparing the whole joined string also proves that this view shows no further label, such as
    // an error code.
    if (c.kind == K::extendScreenFailed) {
      EXPECT_EQ(shown, u"Connection Failed | Cancel Connection"_s);
    }
  }
}

TEST_F(FailureViewTest, TheReasonsBoxesCarryTheirHeadingAndSize) {
  auto capture = make(-30002);
  ASSERT_TRUE(capture->reasonsBox());
  // The box's actual width and height are read next, and they are only settled once the view is
  // shown and laid out.
  capture->show();
  EXPECT_EQ(capture->reasonsBox()->width(), 330);
  EXPECT_GE(capture->reasonsBox()->height(), 120);
  EXPECT_EQ(capture->reasonsBox()->heading()->text(), u"Possible reasons"_s);
  EXPECT_TRUE(capture->reasonsBox()->reasons()->text().contains(u"Screen capture authorization rejected"_s));
  EXPECT_EQ(capture->cancelLink()->text(), u"Cancel Connection"_s);
  auto plain = make(42);
  EXPECT_TRUE(plain->reasonsBox()->reasons()->text().contains(u"1. Remote ended session"_s));
  // This code has a reasons box without a heading, so heading() is null and must be checked before
  // use.
  auto notLoggedIn = make(134238223);
  EXPECT_EQ(notLoggedIn->reasonsBox()->heading(), nullptr);
  EXPECT_TRUE(notLoggedIn->reasonsBox()->reasons()->text().contains(u"Remote PC not logged in"_s));
  auto network = make(-20001);
  // This view is never shown, so the test reads the minimum height, which does not depend on
  // layout.
  EXPECT_GE(network->reasonsBox()->minimumHeight(), 117);
  EXPECT_TRUE(network->reasonsBox()->reasons()->text().contains(u"Remote PC in sleep mode"_s));
}

TEST_F(FailureViewTest, EveryBuildLogsTheFailureAtErrorLevel) {
  auto view = make(42);
  EXPECT_TRUE(log.contains(
      u"[plugin_connect_failed] errCode: 42, isFastCodeConnect: false, pluginType: PluginType.desktop, residueTimes: 5"_s));
  // Without a plugin type the log line says "unknown" in place of the enum name. Building the view
  // is enough to write the line.
  auto untyped = make(7, std::nullopt, true, 2);
  EXPECT_TRUE(log.contains(
      u"[plugin_connect_failed] errCode: 7, isFastCodeConnect: true, pluginType: unknown, residueTimes: 2"_s));
}

TEST_F(FailureViewTest, TheLinksReportThroughTheCallbacks) {
  auto refused = make(134340611);
  EXPECT_EQ(refused->reconnectLink()->text(), u"Retry"_s);
  refused->reconnectLink()->show();
  QTest::mouseClick(refused->reconnectLink(), Qt::LeftButton);
  // ASSERT rather than EXPECT, because the next lines index the vector and must not run when it is
  // empty.
  ASSERT_EQ(reconnects.size(), 1u);
  // A plain retry carries no code at all, not an empty one, and does not ask for verification.
  EXPECT_FALSE(reconnects[0].code.has_value());
  EXPECT_FALSE(reconnects[0].needVerify);
  auto tips = make(134340613);
  tips->show();
  QTest::mouseClick(tips->cancelLink(), Qt::LeftButton);
  EXPECT_EQ(cancels, 1);
}

TEST_F(FailureViewTest, ATwoFactorCodeIsSentWithTheVerifyFlag) {
  auto view = make(-20003);
  ASSERT_EQ(view->kind(), PluginFailedWidget::Kind::code);
  EXPECT_EQ(view->codeField()->options().labelText, u"Two-factor enabled, enter code"_s);
  EXPECT_EQ(view->codeField()->options().hintText, u"Verify Code"_s);
  view->show();
  // The keys go to the inner editor, the widget that takes the text; submit() then reads what was
  // typed.
  QTest::keyClicks(view->codeField()->input()->editor(), u"123456"_s);
  view->codeField()->submit();
  ASSERT_EQ(reconnects.size(), 1u);
  EXPECT_EQ(reconnects[0].code, u"123456"_s);
  EXPECT_TRUE(reconnects[0].needVerify);
}

// The attempts left drive both the error text and the submit button: 3 gives "3 attempts left"
// with the button enabled, 0 gives the limit text with it disabled.
TEST_F(FailureViewTest, AWrongDeviceIdCodeOffersSendRequestAndCountsTheAttemptsLeft) {
  auto three = make(134340609, PluginType::desktop, true, 3);
  EXPECT_TRUE(three->showSendRequest());
  ASSERT_TRUE(three->sendRequestLink());
  EXPECT_EQ(three->sendRequestLink()->text(), u"Send request"_s);
  EXPECT_EQ(three->codeField()->options().hintText, u"Enter code if available"_s);
  EXPECT_EQ(three->codeField()->options().errorText, u"Wrong code, 3 attempts left"_s);
  EXPECT_TRUE(three->codeField()->options().submitEnabled);
  EXPECT_EQ(three->codeField()->errorLabel()->styleSheet().contains(u"#DD3A5F"_s), true);
  three->sendRequestLink()->tap();
  ASSERT_EQ(reconnects.size(), 1u);
  // Sending a request is a reconnect without a code.
  EXPECT_FALSE(reconnects[0].code.has_value());

  // The second view reports into the same vector, so the count goes on from 1 and its first call
  // is the second entry.
  auto none = make(134340609, PluginType::desktop, true, 0);
  EXPECT_EQ(none->codeField()->options().errorText, u"Code limit reached, try later"_s);
  EXPECT_FALSE(none->codeField()->options().submitEnabled);
  none->show();
  none->codeField()->input()->setFocus();
  QTest::keyClicks(none->codeField()->input()->editor(), u"998877"_s);
  QTest::keyClick(none->codeField()->input()->editor(), Qt::Key_Return);
  // With no attempts left, Enter reconnects with the empty text.
  ASSERT_EQ(reconnects.size(), 2u);
  // The optional must hold a value to equal QString(), so this also shows that an empty code was
  // passed rather than none. The typed 998877 is not sent.
  EXPECT_EQ(reconnects[1].code, QString());
  EXPECT_FALSE(reconnects[1].needVerify);
  // The submit button does nothing while disabled.
  none->codeField()->submit();
  EXPECT_EQ(reconnects.size(), 2u);
}

TEST_F(FailureViewTest, AnEmptyCodeIsRefusedAndTheViewKeepsItsState) {
  auto view = make(-20003);
  view->show();
  view->codeField()->submit();
  EXPECT_TRUE(reconnects.empty());
  EXPECT_EQ(view->codeField()->options().errorText, u"Code cannot be empty"_s);
  // The verify flag must survive the refused submit, or the code typed next would be sent as an
  // ordinary one.
  EXPECT_TRUE(view->verifyRequested());
  // The rebuilt view still sends the verify flag with a code typed afterwards.
  QTest::keyClicks(view->codeField()->input()->editor(), u"4242"_s);
  // codeField() is asked for again instead of being kept in a variable, since the refused submit
  // rebuilt the view.
  view->codeField()->submit();
  ASSERT_EQ(reconnects.size(), 1u);
  EXPECT_EQ(reconnects[0].code, u"4242"_s);
  EXPECT_TRUE(reconnects[0].needVerify);
}

TEST_F(FailureViewTest, TheCaptchaGetsItsAddressAndHandsBackItsResult) {
  // The theme mode is shared by the whole process, so the old value is kept and put back for the
  // other tests.
  const PexaThemeMode before = PexaThemeConfig::currentThemeMode();
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::dark);
  ASSERT_TRUE(kWebViewsPrepared);
  EXPECT_TRUE(make(134303748)->captcha()->url().endsWith(u"/appclient.html#/aliyunCaptcha?theme=dark&scene=remote"_s));
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  auto view = make(134303748);
  // Restored as soon as the view is built, ahead of the ASSERTs below that could leave the test
  // early. The address checked later must still say light, so it has to be fixed when the view is
  // built.
  PexaThemeConfig::setCurrentThemeMode(before);
  ASSERT_EQ(view->kind(), PluginFailedWidget::Kind::captcha);
  EXPECT_EQ(view->mainText(), u"Your current environment is abnormal, please complete security verification"_s);
  ASSERT_TRUE(view->captcha());
  EXPECT_EQ(view->captcha()->url(), WebViewUrl::aliyunCaptchaUrl(u"light"_s));
  EXPECT_TRUE(view->captcha()->url().startsWith(u"https://"_s)) << "on the client pages' host";
  EXPECT_EQ(view->captcha()->size(), QSize(360, 38));
  // The mask leaves out the corner pixel but keeps the centre, (180, 19) of 360 by 38.
  EXPECT_FALSE(view->captcha()->mask().contains(QPoint(0, 0))) << "rounded corners";
  EXPECT_TRUE(view->captcha()->mask().contains(QPoint(180, 19)));
  // The data field is a JSON text inside the JSON message, so it is parsed a second time. Its val
  // "p" arrives as captchaVerifyParam and its sceneId "s" as sceneId.
  view->captcha()->handleMessage(uR"({"event":"AliyunCaptchaSuccess","data":"{\"val\":\"p\",\"sceneId\":\"s\"}"})"_s);
  ASSERT_EQ(reconnects.size(), 1u);
  EXPECT_FALSE(reconnects[0].code.has_value());
  EXPECT_FALSE(reconnects[0].needVerify);
  EXPECT_EQ(reconnects[0].captchaVerifyParam, u"p"_s);
  EXPECT_EQ(reconnects[0].sceneId, u"s"_s);
}

TEST_F(FailureViewTest, ALongErrorCodeIsCutInItsLine) {
  EXPECT_EQ(PluginFailedWidget::errorCodeText(42), u"42"_s);
  // The lowest qint64 is written as a subtraction because 9223372036854775808 does not fit a
  // signed 64-bit literal before the minus is applied. Its text, a sign and 19 digits, is the
  // longest a qint64 can have, and it comes back whole.
  EXPECT_EQ(PluginFailedWidget::errorCodeText(-9223372036854775807LL - 1), u"-9223372036854775808"_s);
  EXPECT_EQ(PluginFailedWidget::errorCodeText(-9223372036854775807LL - 1).size(), 20);
  EXPECT_EQ(PluginFailedWidget::errorCodeText(1234567890123456789LL), u"1234567890123456789"_s);
}

TEST_F(FailureViewTest, ToastsAreChosenAndWordedByCode) {
  // The bare widget only serves as the context for looking up the localizations.
  const QWidget context;
  const AppLocalizations& t = getLocalizations(&context);
  const struct {
    PluginError error;
    // Passed to errorTips only. For -20001 it changes the wording from a failed host login to an
    // authorization timeout, while the toast is displayed either way.
    bool credit;
    // Independent of the text: 134340609 has a text but no toast, and 134340622 has neither.
    bool toast;
    // Unknown codes are worded by error type, with the message if there is one and the number
    // otherwise: 777 ends in "Unknown error777", 888 with message "m" in "Unknown errorm". A
    // remoteAddrFail error gets no surrounding text.
    QString text;
  } cases[] = {
      {errorWithCode(-20001), true, true, u"Authorization request timeout"_s},
      {errorWithCode(-20001), false, true, u"Host login failed or connection timed out"_s},
      {errorWithMessage(134340610, u"x"_s, PluginErrorType::expressLoginFail), false, true, u"Host login failed(x)"_s},
      {errorWithMessage(134340610, QString(), PluginErrorType::expressLoginFail), false, true,
       u"Host login failed()"_s},
      {errorWithCode(134340615), false, true, u"Host login failed(The other party has set IP or time restrictions)"_s},
      {errorWithCode(134340613), false, true, u"No permission to connect"_s},
      {errorWithCode(134340622), false, false, QString()},
      {errorWithCode(134340609), false, false, u"Account name or password incorrect"_s},
      {errorWithCode(134340611), false, false, u"Target host refused"_s},
      {errorWithMessage(555, QString(), PluginErrorType::remoteAddrFail), false, false, u"Network connection failed"_s},
      {errorWithMessage(555, u"bad"_s, PluginErrorType::remoteAddrFail), false, false, u"Unknown errorbad"_s},
      {PluginError(PluginErrorType::expressLoginFail), false, true, u"Host login failed"_s},
      {errorWithCode(777), false, false, u"Plugin connection failed(Unknown error777)"_s},
      {errorWithMessage(888, u"m"_s, PluginErrorType::expressLoginFail), false, false,
       u"Host login failed(Unknown errorm)"_s},
      {errorWithCode(150724617), false, false, u"Controller time mismatch. Sync local time first"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error.toString().toStdString());
    EXPECT_EQ(ExtensionErrorTipsOnPluginError::isToastDisplay(c.error), c.toast);
    EXPECT_EQ(ExtensionErrorTipsOnPluginError::errorTips(c.error, t, c.credit), c.text);
  }
}

TEST(LanguageTextTest, KeepsOnlyNonEmptyTextsInTheirOrder) {
  QCborMap json;
  // Null and empty texts are dropped, while the number 12 is kept as the text "12". Of the four
  // entries en and ja remain, so en moves to the front although it was inserted second.
  json.insert(u"zh_tw"_s, QCborValue(QCborValue::Null));
  json.insert(u"en"_s, u"x"_s);
  json.insert(u"zh_cn"_s, u""_s);
  json.insert(u"ja"_s, 12);
  const LanguageText text = LanguageText::fromJson(json);
  ASSERT_EQ(text.entries().size(), 2);
  EXPECT_EQ(text.entries()[0].first, u"en"_s);
  EXPECT_EQ(text[u"en"_s], u"x"_s);
  EXPECT_EQ(text[u"ja"_s], u"12"_s);
  // Looking up a language that was dropped gives an empty optional, not an empty string.
  EXPECT_FALSE(text[u"zh_cn"_s].has_value());
  EXPECT_FALSE(text.containsKey(u"zh_tw"_s));
  EXPECT_EQ(text.toJson().size(), 2);

  // The QVariantMap overload follows the same rule: the empty text and the invalid QVariant both
  // disappear.
  const LanguageText fromVariants =
      LanguageText::fromJson(QVariantMap{{u"en"_s, u"x"_s}, {u"zh_cn"_s, u""_s}, {u"zh_tw"_s, QVariant()}});
  EXPECT_EQ(fromVariants.toVariantMap(), (QVariantMap{{u"en"_s, u"x"_s}}));
  // A map, a list or bytes have no text and are dropped.
  QCborMap odd;
  odd.insert(u"en"_s, QCborMap{{u"a"_s, 1}});
  odd.insert(u"zh_cn"_s, QCborArray{1});
  EXPECT_TRUE(LanguageText::fromJson(odd).entries().isEmpty());
}

TEST(LanguageTextTest, TheWindowLanguagePicksItsTextAndFallsBackToEnglish) {
  QCborMap json;
  json.insert(u"en"_s, u"Hello"_s);
  json.insert(u"zh_cn"_s, u"你好"_s);
  const LanguageText text = LanguageText::fromJson(json);
  const QWidget context;
  {
    // The locale "zh" finds the text stored under "zh_cn". The block ends this scope before the
    // Japanese one begins.
    LocalizationScope chinese{vn::l10n::Locale(u"zh"_s)};
    EXPECT_EQ(LanguageUtils::getLanguageText(&context, text), u"你好"_s);
  }
  LocalizationScope japanese{vn::l10n::Locale(u"ja"_s)};
  // There is no "ja" entry, so the English text is used.
  EXPECT_EQ(LanguageUtils::getLanguageText(&context, text), u"Hello"_s);
  // With no English entry to fall back to either, the result is an empty string.
  EXPECT_EQ(LanguageUtils::getLanguageText(&context, LanguageText()), QString());
}

}  // namespace
