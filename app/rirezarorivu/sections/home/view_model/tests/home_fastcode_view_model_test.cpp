/*
 * Tests the home page's own ID and verification code: first the stateless helpers, then the editor
 * working on a real HomeViewModel. Fake services stand in for the link, the stored configuration
 * and the weak-code check, and record what they are asked. Time moves by hand through a manual
 * clock, so waits are tested to the millisecond. Error priority and failure count live in the
 * namespace, not in the editor, and so outlast a single test unless they are set back.
 */
#include <gtest/gtest.h>

#include <QtCore/QSet>

#include "app_localizations.h"
#include "await_task.h"
#include "home_fastcode_view_model.h"
#include "home_view_model.h"
#include "l10n.h"
#include "manual_time_source.h"
#include "recording_fastcode_services.h"
#include "recording_home_services.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
namespace fc = HomeFastCodeViewModel;

namespace {

VnrcLoginInfo infoWithFastcode(const QString& fastcode) {
  VnrcLoginInfo info;
  info.fastcode = fastcode;
  return info;
}

// Gives each test a fresh view model with the code 4829ab and an editor bound to it. The clock and
// the logger are declared before both, so they are destroyed after them.
class HomeFastcodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The logger receives a plain pointer to a member of this fixture, so TearDown has to take it
    // back before the fixture is gone.
    VnLogger::setImpl(&log);
    HomeServices::install(homeServices);
    HomeFastcodeServices::install(services);
    vm = std::make_unique<HomeViewModel>();
    vm->viCode = u"4829ab"_s;
    editor = std::make_unique<HomeFastcodeEditor>(*vm);
    // These three are shared by the whole process; a weak code left over from one test would
    // change the start of the next.
    fc::_errorPriority = ErrorPriority::none;
    fc::clickErrorTextGenerate = false;
    fc::submitFailCount = 0;
  }
  void TearDown() override {
    // The editor was built on a reference to the view model, so it has to go first.
    editor.reset();
    vm->dispose();
    vm.reset();
    HomeFastcodeServices::install(nullptr);
    HomeServices::install(nullptr);
    VnLogger::setImpl(nullptr);
  }
  // Opens the input on the current code, as the edit menu's custom entry does.
  void openEditor() {
    editor->chooseEditItem(ViCodeUpdateType::custom);
    // A failed ASSERT in a helper returns from the helper alone; the calling test carries on.
    ASSERT_TRUE(vm->isEditVIcode);
  }
  void type(const QString& text) { editor->onChanged(text); }
  // Submits the text the editor holds now, which may be a generated code and not the last one
  // typed.
  void enter() { vn::test::awaitTask(editor->onSubmitted(editor->inputText)); }
  bool logHolds(const QString& text) const {
    for (const auto& line : log.lines()) {
      if (line.contains(text)) return true;
    }
    return false;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingHomeServices> homeServices = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<FakeFastcodeServices> services = std::make_shared<FakeFastcodeServices>();
  std::unique_ptr<HomeViewModel> vm;
  std::unique_ptr<HomeFastcodeEditor> editor;
};

TEST(HomeFastcodeStatics, DisplayFormOfAnId) {
  // From nine characters on, the ID is split 3-3-rest, so eleven digits end in a group of five.
  // Eight digits and plain letters stay as they are, and an empty ID becomes dashes.
  const QList<std::pair<QString, QString>> cases{
      {u"123456789"_s, u"123 456 789"_s},     {u"12345678901"_s, u"123 456 78901"_s},
      {u"1234567890"_s, u"123 456 7890"_s},   {u"12345678"_s, u"12345678"_s},
      {u""_s, u"--- --- ---"_s},              {u"abc"_s, u"abc"_s},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(fc::showFastcode(in), out) << in.toStdString();
}

TEST(HomeFastcodeStatics, LocalRulesAndInputFilter) {
  // A code needs four to eight characters from at least two of the kinds letter, digit and symbol.
  // So "ab!#" passes without a digit, "____" fails as one kind, and "ab12cd345" fails with nine
  // characters. The doubled backslash is one character in the string: "a\\1" has three and fails,
  // "a\\1@" has four and passes.
  const QList<std::pair<QString, bool>> rules{
      {u"abcd"_s, false}, {u"1234"_s, false}, {u"____"_s, false}, {u"a1!"_s, false},
      {u"ab12"_s, true},  {u"a_1b"_s, true},  {u"ab!#"_s, true},  {u"ab12cd34"_s, true},
      {u"ab12cd345"_s, false}, {u""_s, false}, {u"\\\"`@"_s, false}, {u"a\\1"_s, false}, {u"a\\1@"_s, true},
  };
  for (const auto& [code, ok] : rules) EXPECT_EQ(fc::meetsCodeRules(code), ok) << code.toStdString();
  // The filter looks at characters alone, not at length or mix, so "ABCdef" passes here though it
  // has letters only.
  for (const QString& text : {u"ab_12!#"_s, u"\\\"`@~[]-"_s, u"ABCdef"_s})
    EXPECT_TRUE(fc::admittedByCodeFilter(text)) << text.toStdString();
  // The full-width one counts as a digit in Unicode, so a filter built on QChar::isDigit would let
  // it in. The apostrophe is refused although it is plain ASCII.
  for (const QString& text : {u"é"_s, u"a b"_s, u"ab\t"_s, u"１"_s, u"'"_s})
    EXPECT_FALSE(fc::admittedByCodeFilter(text)) << text.toStdString();
}

TEST(HomeFastcodeStatics, GeneratedCodesAreSixAllowedCharsWithALetterAndADigit) {
  // The letter l is missing from this set, so a generated code containing it fails the test.
  const QString allowed = u"abcdefghijkmnopqrstuvwxyz0123456789"_s;
  QSet<QString> seen;
  for (int i = 0; i < 100000; ++i) {
    const QString code = fc::generateViCode();
    ASSERT_EQ(code.size(), 6) << code.toStdString();
    bool letter = false;
    bool digit = false;
    for (QChar c : code) {
      ASSERT_TRUE(allowed.contains(c)) << code.toStdString();
      letter = letter || c.isLetter();
      digit = digit || c.isDigit();
    }
    ASSERT_TRUE(letter && digit) << code.toStdString();
    seen.insert(code);
  }
  // Not one code over and over: a broken draw would repeat.
  EXPECT_GT(seen.size(), 99000);
}

TEST_F(HomeFastcodeTest, FastcodeGetterAndLoginInfoSources) {
  // With no login information held, the getter gives dots; with information whose ID is empty, it
  // gives the empty text.
  EXPECT_EQ(fc::fastcode(), u"••• ••• •••"_s);
  services->held = infoWithFastcode(QString());
  EXPECT_EQ(fc::fastcode(), QString());
  services->held = infoWithFastcode(u"123456789"_s);
  EXPECT_EQ(fc::fastcode(), u"123456789"_s);

  // Held information is used without asking the service.
  auto info = vn::test::awaitTask(fc::getLoginInfo(*vm));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->fastcode, u"123456789"_s);
  EXPECT_EQ(services->count(u"rpcLoginInfo"_s), 0);

  // The held ID still ends in 789, so getting 987654321 shows that naming the service as source
  // passes over the held information.
  services->fromService = infoWithFastcode(u"987654321"_s);
  info = vn::test::awaitTask(fc::getLoginInfo(*vm, true, clientInfoSrc::clientService));
  EXPECT_EQ(info->fastcode, u"987654321"_s);
  EXPECT_TRUE(services->calls.contains(u"rpcLoginInfo true"_s));
  ASSERT_TRUE(vm->loginInfo);
  EXPECT_EQ(vm->loginInfo->fastcode, u"987654321"_s);

  // Nothing held: the service answers, and an empty answer is stored too.
  services->held.reset();
  services->fromService.reset();
  EXPECT_FALSE(vn::test::awaitTask(fc::getLoginInfo(*vm)));
  // The view model had 987654321 from the step before, so an empty value here means the empty
  // answer replaced it.
  EXPECT_FALSE(vm->loginInfo);
}

TEST_F(HomeFastcodeTest, VerificationCodeIsReadDecipheredAndKeptOnFailure) {
  vm->viCode = u"------"_s;
  // The fake's cipher text opens when the part before the colon matches the key factor, here K for
  // both.
  services->config = {{u"base/encry_pwd"_s, u"K:4829ab"_s},
                      {u"base/encry_password_key"_s, u"K"_s},
                      {u"Security/host_id_freq"_s, u"1"_s}};
  EXPECT_EQ(vn::test::awaitTask(fc::getVerificationCode(*vm)), u"4829ab"_s);
  EXPECT_EQ(vm->viCode, u"4829ab"_s);
  ASSERT_EQ(services->groupMessages.size(), 1);
  EXPECT_EQ(services->groupMessages[0].first, u"verifyCodeRuleChange"_s);
  // The stored refresh rule is sent on to the other windows' group along with the code being read.
  EXPECT_EQ(services->groupMessages[0].second.value(u"verifyCodeRule"_s), u"1"_s);

  // An empty factor, a cipher that does not open, a link that is down: the last good code stays.
  services->config[u"base/encry_password_key"_s] = QString();
  // The function returns dashes for a failure while the view model keeps its code, so the two are
  // checked apart.
  EXPECT_EQ(vn::test::awaitTask(fc::getVerificationCode(*vm)), u"------"_s);
  services->config[u"base/encry_password_key"_s] = u"Q"_s;
  EXPECT_EQ(vn::test::awaitTask(fc::getVerificationCode(*vm)), u"------"_s);
  services->connected = false;
  EXPECT_EQ(vn::test::awaitTask(fc::getVerificationCode(*vm)), u"------"_s);
  EXPECT_EQ(vm->viCode, u"4829ab"_s);
  // Neither the plain code nor the stored form, which starts with "K:", may reach the log, whether
  // the read worked or failed.
  EXPECT_FALSE(logHolds(u"4829ab"_s));
  EXPECT_FALSE(logHolds(u"K:"_s));
}

TEST_F(HomeFastcodeTest, TheHomeViewModelsCodeLoadReadsTheStoredCode) {
  vm->viCode = u"------"_s;
  services->config = {{u"base/encry_pwd"_s, u"K:5k5k"_s}, {u"base/encry_password_key"_s, u"K"_s}};
  // A plain HomeServices and not the recorder, so that the real default loadVerifyCode runs
  // against the fake configuration.
  HomeServices defaults;
  defaults.loadVerifyCode(*vm);
  EXPECT_EQ(vm->viCode, u"5k5k"_s);
}

TEST_F(HomeFastcodeTest, RevealHidesAfterFiveSecondsAndASecondRevealRestartsIt) {
  editor->toggleShowCode();
  EXPECT_TRUE(vm->isShowVICode);
  ASSERT_EQ(services->tracks.size(), 1);
  EXPECT_EQ(services->tracks[0], std::make_pair(u"首页_本机识别码_显示验证码"_s, u"明文"_s));

  // The first reveal would end at 5000 ms. Showing again at 3000 moves the end to 8000, so the
  // code is still visible at 7900 and hidden 100 ms later.
  clock->advance(3000);
  editor->toggleShowCode();  // hides; the running timer stays
  editor->toggleShowCode();  // shows again and restarts the five seconds
  EXPECT_TRUE(vm->isShowVICode);
  clock->advance(4900);
  EXPECT_TRUE(vm->isShowVICode);
  clock->advance(100);
  EXPECT_FALSE(vm->isShowVICode);
  // Hiding by the timer is tracked like hiding by hand.
  EXPECT_EQ(services->tracks.last(), std::make_pair(u"首页_本机识别码_显示验证码"_s, u"密文"_s));
  EXPECT_FALSE(editor->showCodeTimerActive());
}

TEST_F(HomeFastcodeTest, LongTermRuleSignedOutAsksForSignInInsteadOfRevealing) {
  int guides = 0;
  editor->showLoginGuide = [&] { ++guides; };
  services->rule = u"0"_s;
  services->signedIn = false;
  editor->toggleShowCode();
  EXPECT_EQ(guides, 1);
  EXPECT_FALSE(vm->isShowVICode);
  EXPECT_TRUE(services->tracks.isEmpty());

  // Still signed out, but rule "1" does not need an account, so the code is shown.
  services->rule = u"1"_s;
  editor->toggleShowCode();
  EXPECT_TRUE(vm->isShowVICode);
}

TEST_F(HomeFastcodeTest, ChoosingARule) {
  int guides = 0;
  editor->showLoginGuide = [&] { ++guides; };
  vm->showVicodePopup = true;

  EXPECT_TRUE(editor->chooseRule(u"1"_s));
  EXPECT_TRUE(services->calls.contains(u"setVcodeRefreshRules 1"_s));
  EXPECT_EQ(services->toasts, QStringList{l10n().homeModifySuccessChangeEveryday()});
  EXPECT_EQ(services->tracks.last(), std::make_pair(u"首页_本机识别码_验证码更新频率"_s, u"今日验证码"_s));
  ASSERT_EQ(services->groupMessages.size(), 1);
  EXPECT_EQ(services->groupMessages[0].second, (QVariantMap{{u"verifyCodeRule"_s, u"1"_s}}));
  EXPECT_FALSE(vm->showVicodePopup);

  // The current rule only closes the menu.
  vm->showVicodePopup = true;
  // The count of writes and toasts stays at one from the first choice, which proves that nothing
  // was stored again.
  EXPECT_TRUE(editor->chooseRule(u"1"_s));
  EXPECT_EQ(services->count(u"setVcodeRefreshRules"_s), 1);
  EXPECT_EQ(services->toasts.size(), 1);
  EXPECT_FALSE(vm->showVicodePopup);

  // Long-term signed out: the guide, nothing written, the menu stays open.
  services->signedIn = false;
  vm->showVicodePopup = true;
  // False tells the caller that the choice was not carried out; the other choices in this test
  // return true, even those that write nothing.
  EXPECT_FALSE(editor->chooseRule(u"0"_s));
  EXPECT_EQ(guides, 1);
  EXPECT_EQ(services->count(u"setVcodeRefreshRules"_s), 1);
  EXPECT_TRUE(vm->showVicodePopup);

  // Assistance off: nothing is written whatever is chosen.
  vm->setEnableAssistance(false);
  EXPECT_TRUE(editor->chooseRule(u"2"_s));
  EXPECT_EQ(services->count(u"setVcodeRefreshRules"_s), 1);
}

TEST_F(HomeFastcodeTest, RuleLabelsAndToasts) {
  const AppLocalizations& t = l10n();
  // An empty or unknown rule falls back to the one-time label, and ruleToast does the same for
  // "9".
  const QList<std::pair<QString, QString>> labels{
      {u"0"_s, t.homeLongTimeCode()}, {u"1"_s, t.homeTodayCode()}, {u"2"_s, t.homeOneTimeCode()},
      {u""_s, t.homeOneTimeCode()},   {u"7"_s, t.homeOneTimeCode()}};
  for (const auto& [rule, label] : labels) {
    services->rule = rule;
    EXPECT_EQ(fc::showVicodeType(), label) << rule.toStdString();
  }
  EXPECT_EQ(fc::ruleToast(u"0"_s), t.homeModifySuccessNeverChange());
  EXPECT_EQ(fc::ruleToast(u"9"_s), t.homeModifySuccessChangeEverytime());
  const auto items = ViCodeTypeModel::items();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].rule, u"0"_s);
  EXPECT_EQ(items[2].title(t), t.homeOneTimeCode());
  const auto edits = ViCodeUpdateTypeModel::items();
  ASSERT_EQ(edits.size(), 2);
  EXPECT_EQ(edits[0].type, ViCodeUpdateType::refresh);
}

TEST_F(HomeFastcodeTest, LocalCheckOnEveryChange) {
  openEditor();
  EXPECT_EQ(editor->inputText, u"4829ab"_s);
  EXPECT_EQ(services->tracks.last(), std::make_pair(u"首页_本机识别码_验证码"_s, u"自定义验证码"_s));
  // One kind of character three times, then a code that mixes two kinds but has just three
  // characters.
  for (const QString& bad : {u"abcd"_s, u"1234"_s, u"____"_s, u"a1!"_s}) {
    type(bad);
    EXPECT_TRUE(vm->showErrorText) << bad.toStdString();
    EXPECT_EQ(fc::_errorPriority, ErrorPriority::lengthAndCharType) << bad.toStdString();
  }
  for (const QString& good : {u"ab12"_s, u"a_1b"_s, u"ab!#"_s}) {
    type(good);
    EXPECT_FALSE(vm->showErrorText) << good.toStdString();
    EXPECT_EQ(fc::_errorPriority, ErrorPriority::none);
  }
}

TEST_F(HomeFastcodeTest, WeakCodeIsShownAgainOnBlurWithoutASecondRequest) {
  services->weak = true;
  openEditor();
  type(u"ab12"_s);
  enter();
  EXPECT_EQ(services->weakChecks, 1);
  EXPECT_TRUE(vm->showErrorText);
  EXPECT_EQ(fc::_errorPriority, ErrorPriority::weakPassword);
  // The refused code is remembered, which is what lets the blur below show the error again without
  // asking.
  EXPECT_EQ(editor->_lastWeakCode, u"ab12"_s);
  EXPECT_EQ(fc::submitFailCount, 1);
  EXPECT_TRUE(vm->isEditVIcode);
  EXPECT_EQ(services->count(u"refresh"_s), 0);

  editor->onBlur();
  // 300 ms is the wait after which a blur submits, so by now a second request would have been
  // made.
  clock->advance(300);
  EXPECT_EQ(services->weakChecks, 1);
  EXPECT_EQ(fc::_errorPriority, ErrorPriority::weakPassword);
  EXPECT_TRUE(vm->isEditVIcode);
}

TEST_F(HomeFastcodeTest, AcceptedCodeIsStoredWithTheToastOfTheRule) {
  for (const auto& [rule, toast] : {std::make_pair(u"2"_s, l10n().homeModifySuccessCanSetNeverChange()),
                                    std::make_pair(u"0"_s, l10n().homeModifySuccess())}) {
    services->rule = rule;
    services->toasts.clear();
    openEditor();
    // The rule is the last character, giving ab12 and then ab10. The codes must differ, because
    // Enter on the current code closes the input without storing or showing a toast.
    const QString code = u"ab1"_s + rule;
    type(code);
    enter();
    EXPECT_TRUE(services->calls.contains(u"refresh "_s + code));
    EXPECT_EQ(vm->viCode, code);
    EXPECT_TRUE(vm->isShowVICode);
    EXPECT_FALSE(vm->isEditVIcode);
    EXPECT_EQ(services->toasts, QStringList{toast});
  }
}

TEST_F(HomeFastcodeTest, BlurSubmitsAfterTheWait) {
  openEditor();
  type(u"zz99"_s);
  editor->onBlur();
  EXPECT_EQ(services->weakChecks, 0);
  // One millisecond short of the wait nothing is sent; the next one completes 300 and submits.
  clock->advance(299);
  EXPECT_EQ(services->weakChecks, 0);
  clock->advance(1);
  EXPECT_EQ(services->weakChecks, 1);
  EXPECT_EQ(vm->viCode, u"zz99"_s);
  EXPECT_FALSE(vm->isEditVIcode);
}

TEST_F(HomeFastcodeTest, EnterOnTheCurrentCodeClosesWithoutRequestOrToast) {
  openEditor();
  // The input still holds 4829ab, the code in use, so there is nothing to check or store.
  enter();
  EXPECT_EQ(services->weakChecks, 0);
  EXPECT_TRUE(services->toasts.isEmpty());
  EXPECT_FALSE(vm->isEditVIcode);
}

TEST_F(HomeFastcodeTest, UnanswerableCheckCountsAsWeakAndTheFifthFailureGuides) {
  services->weak = true;  // what the manager answers for a 500 or no server
  openEditor();
  for (int i = 1; i <= 5; ++i) {
    // A new code each round, ab11 to ab15, keeps the remembered weak code out of play, so each
    // Enter counts as a failure of its own.
    type(u"ab1"_s + QString::number(i));
    enter();
    EXPECT_EQ(fc::submitFailCount, i);
    // Failures one to four show the weak-code line; the fifth switches to the guide.
    EXPECT_EQ(fc::_errorPriority, i < 5 ? ErrorPriority::weakPassword : ErrorPriority::smartGuide) << i;
  }
  // A locally bad code is still asked about and counted.
  type(u"abcd"_s);
  enter();
  EXPECT_EQ(services->weakChecks, 6);
  EXPECT_EQ(fc::submitFailCount, 6);
  EXPECT_TRUE(vm->showErrorText);

  // Closing sets the failure count back to zero, so the guide needs five new failures after the
  // input is opened again.
  editor->onClose();
  EXPECT_EQ(fc::submitFailCount, 0);
  EXPECT_FALSE(vm->isEditVIcode);
  EXPECT_FALSE(vm->showErrorText);
  EXPECT_EQ(fc::_errorPriority, ErrorPriority::none);
}

TEST_F(HomeFastcodeTest, UpdateCodeFromTheMenuStoresARandomCodeUnchecked) {
  int menuClosed = 0;
  editor->closeEditMenu = [&] { ++menuClosed; };
  editor->chooseEditItem(ViCodeUpdateType::refresh);
  EXPECT_EQ(vm->viCode.size(), 6);
  // The old code could in principle be drawn again, but the chance is about one in 1.6 billion.
  EXPECT_NE(vm->viCode, u"4829ab"_s);
  EXPECT_TRUE(services->calls.contains(u"refresh "_s + vm->viCode));
  // A generated code already meets the local rules and is stored without asking the weak-code
  // check.
  EXPECT_EQ(services->weakChecks, 0);
  EXPECT_EQ(services->tracks.last(), std::make_pair(u"首页_本机识别码_验证码"_s, u"更新验证码"_s));
  EXPECT_EQ(services->toasts.size(), 1);
  EXPECT_FALSE(vm->isEditVIcode);
  EXPECT_EQ(menuClosed, 1);
}

TEST_F(HomeFastcodeTest, GenerateOnTheWeakLineKeepsTheLineAndTheNextEnterCloses) {
  services->weak = true;
  int focused = 0;
  editor->focusInput = [&] { ++focused; };
  openEditor();
  type(u"ab12"_s);
  enter();
  ASSERT_EQ(fc::_errorPriority, ErrorPriority::weakPassword);

  vn::test::awaitTask(editor->onGenerateLink());
  EXPECT_EQ(editor->inputText, vm->viCode);
  EXPECT_EQ(vm->viCode.size(), 6);
  EXPECT_TRUE(services->calls.contains(u"refresh "_s + vm->viCode));
  // The error line stays although the new code is already stored, and no toast appears.
  EXPECT_TRUE(vm->showErrorText);
  EXPECT_EQ(fc::_errorPriority, ErrorPriority::weakPassword);
  EXPECT_TRUE(services->toasts.isEmpty());

  // The blur that the link's tap causes gives the focus back.
  const int before = focused;
  editor->onBlur();
  EXPECT_EQ(focused, before + 1);
  EXPECT_FALSE(fc::clickErrorTextGenerate);
  EXPECT_TRUE(vm->isEditVIcode);

  // The input now equals the stored code, so this Enter closes without a request; the one weak
  // check is that of ab12.
  enter();
  EXPECT_EQ(services->weakChecks, 1);
  EXPECT_FALSE(vm->isEditVIcode);
  EXPECT_FALSE(vm->showErrorText);
}

TEST_F(HomeFastcodeTest, LinkDownShowsAnAcceptedCodeWithoutHandingItOn) {
  services->connected = false;
  openEditor();
  type(u"ab12"_s);
  enter();
  // The new code shows in the view model although the service was never asked to store it.
  EXPECT_EQ(vm->viCode, u"ab12"_s);
  EXPECT_EQ(services->count(u"refresh"_s), 0);
}

TEST_F(HomeFastcodeTest, NoCodeInTheLog) {
  services->weak = true;
  openEditor();
  type(u"qq77"_s);
  enter();
  // The typed code was refused and never stored, so viCode now holds the generated one; both kinds
  // are searched for in the log.
  editor->chooseEditItem(ViCodeUpdateType::refresh);
  EXPECT_FALSE(logHolds(u"qq77"_s));
  EXPECT_FALSE(logHolds(vm->viCode));
}

}  // namespace
