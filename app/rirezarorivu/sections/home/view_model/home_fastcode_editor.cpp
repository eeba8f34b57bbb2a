#include "home_fastcode_view_model.h"

#include "home_tasks.h"
#include "home_view_model.h"
#include "vcode_refreshing_rule.h"

#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;
namespace fc = HomeFastCodeViewModel;

namespace {
constexpr qint64 kShowCodeMs = 5000;
constexpr qint64 kBlurWaitMs = 300;
constexpr int kSmartGuideFailures = 5;
}  // namespace

HomeFastcodeEditor::HomeFastcodeEditor(HomeViewModel& vm) : _vm(vm) {}

HomeFastcodeEditor::~HomeFastcodeEditor() { *_alive = false; }

void HomeFastcodeEditor::toggleShowCode() {
  auto& services = HomeFastcodeServices::instance();
  if (services.vcodeRefreshRule() == u"0"_s && !_vm.isShowVICode && !services.isLoginSuccessState()) {
    if (showLoginGuide) showLoginGuide();
    return;
  }
  fc::updateIsShowVICode(_vm, !_vm.isShowVICode);
  services.track(fc::kTrackPrefix + u"显示验证码"_s, u"明文"_s);
  if (_vm.isShowVICode) startShowCodeTimer();
}

void HomeFastcodeEditor::startShowCodeTimer() {
  _showCodeTimer = vn::toolkit::singleShot(kShowCodeMs, [this, alive = std::weak_ptr<bool>(_alive)] {
    if (alive.expired()) return;
    if (closeEditMenu) closeEditMenu();
    fc::updateIsShowVICode(_vm, false);
    HomeFastcodeServices::instance().track(fc::kTrackPrefix + u"显示验证码"_s, u"密文"_s);
    _showCodeTimer.reset();
  });
}

bool HomeFastcodeEditor::showCodeTimerActive() const { return _showCodeTimer && _showCodeTimer->isActive(); }

void HomeFastcodeEditor::holdShowCode() {
  if (!showCodeTimerActive()) return;
  _showCodeTimer->cancel();
  _showCodeTimer.reset();
  _showCodeHeld = true;
}

void HomeFastcodeEditor::releaseShowCode() {
  if (!_showCodeHeld) return;
  _showCodeHeld = false;
  // An entry of the menu may have hidden the code or started a reveal of its own meanwhile.
  if (_vm.isShowVICode && !showCodeTimerActive()) startShowCodeTimer();
}

bool HomeFastcodeEditor::chooseRule(const QString& rule) {
  auto& services = HomeFastcodeServices::instance();
  if (rule != services.vcodeRefreshRule() && _vm.enableAssistance()) {
    if (rule == u"0"_s && !services.isLoginSuccessState()) {
      if (showLoginGuide) showLoginGuide();
      return false;
    }
    fc::updateViCodeUpdateType(_vm, rule);
    services.toastTop(fc::ruleToast(rule));
  }
  fc::setShowVicodePopup(_vm, false);
  return true;
}

void HomeFastcodeEditor::chooseEditItem(ViCodeUpdateType type) {
  if (type == ViCodeUpdateType::refresh) {
    vn::home::runDetached(generateRandomVicode(), u"[home_fastcode] [generate] "_s);
  } else {
    inputText = _vm.viCode;
    fc::updateIsEditVIcode(_vm, true);
    if (focusInput) focusInput();
    HomeFastcodeServices::instance().track(fc::kTrackPrefix + u"验证码"_s, u"自定义验证码"_s);
  }
  if (closeEditMenu) closeEditMenu();
}

QCoro::Task<> HomeFastcodeEditor::generateRandomVicode() {
  const bool errorShown = _vm.showErrorText;
  const ErrorPriority priority = fc::_errorPriority;
  QString code;
  for (int i = 0; i < 3; ++i) {
    code = fc::generateViCode();
    validateVicode(code);
    if (!_vm.showErrorText) break;
  }
  inputText = code;
  fc::updateViCode(_vm, code);
  VcodeRefreshingRules::refreshVcode(_vm.viCode);
  HomeFastcodeServices::instance().track(fc::kTrackPrefix + u"验证码"_s, u"更新验证码"_s);
  if (errorShown && (priority == ErrorPriority::weakPassword || priority == ErrorPriority::smartGuide)) {
    if (focusInput) focusInput();
    fc::updateShowErrorText(_vm, true);
    fc::updateErrorPriority(_vm, priority);
  } else {
    showVicodeTips();
  }
  co_return;
}

void HomeFastcodeEditor::validateVicode(const QString& code) {
  _vm.showErrorText = false;
  fc::updateErrorPriority(_vm, ErrorPriority::none);
  if (code.isEmpty() || !fc::meetsCodeRules(code)) {
    _vm.showErrorText = true;
    fc::updateErrorPriority(_vm, ErrorPriority::lengthAndCharType);
  }
}

QCoro::Task<bool> HomeFastcodeEditor::checkWeakPassword(QString code) {
  const bool weak = co_await HomeFastcodeServices::instance().checkVerifyCode(code);
  if (weak) {
    _vm.showErrorText = true;
    fc::updateErrorPriority(_vm, ErrorPriority::weakPassword);
  }
  co_return weak;
}

QCoro::Task<> HomeFastcodeEditor::submitVicode(QString code) {
  if (code.isEmpty()) {
    _vm.showErrorText = true;
    fc::updateErrorPriority(_vm, ErrorPriority::lengthAndCharType);
    co_return;
  }
  const std::weak_ptr<bool> alive = _alive;
  const bool weak = co_await checkWeakPassword(code);
  if (alive.expired()) co_return;
  if (weak) _lastWeakCode = code;
  if (_vm.showErrorText) {
    fc::incrementSubmitFailCount(_vm);
    if (fc::submitFailCount >= kSmartGuideFailures) fc::updateErrorPriority(_vm, ErrorPriority::smartGuide);
    co_return;
  }
  _lastWeakCode.clear();
  fc::updateViCode(_vm, code);
  VcodeRefreshingRules::refreshVcode(code);
  showVicodeTips();
  resetViCodeShowStatus();
}

void HomeFastcodeEditor::viewVicodeHandle() {
  fc::updateIsShowVICode(_vm, true);
  startShowCodeTimer();
}

void HomeFastcodeEditor::resetViCodeShowStatus() {
  _vm.showErrorText = false;
  fc::updateErrorPriority(_vm, ErrorPriority::none);
  fc::resetSubmitFailCount(_vm);
  _vm.isEditVIcode = false;
  fc::clickErrorTextGenerate = false;
  fc::updateIsEditVIcode(_vm, false);
}

void HomeFastcodeEditor::showVicodeTips() {
  const AppLocalizations& texts = l10n();
  const bool longTerm = HomeFastcodeServices::instance().vcodeRefreshRule() == u"0"_s;
  HomeFastcodeServices::instance().toastTop(longTerm ? texts.homeModifySuccess()
                                                     : texts.homeModifySuccessCanSetNeverChange());
}

void HomeFastcodeEditor::onChanged(const QString& text) {
  inputText = text;
  validateVicode(text);
}

QCoro::Task<> HomeFastcodeEditor::onSubmitted(QString text) {
  viewVicodeHandle();
  if (!inputText.isEmpty() && inputText != _vm.viCode && _vm.isEditVIcode) {
    co_await submitVicode(std::move(text));
  } else {
    resetViCodeShowStatus();
  }
}

void HomeFastcodeEditor::onBlur() {
  viewVicodeHandle();
  if (fc::clickErrorTextGenerate) {
    if (focusInput) focusInput();
    fc::clickErrorTextGenerate = false;
    fc::updateErrorPriority(_vm, fc::_errorPriority);
    return;
  }
  if (_vm.showErrorText && fc::_errorPriority == ErrorPriority::lengthAndCharType) {
    fc::updateErrorPriority(_vm, ErrorPriority::lengthAndCharType);
    fc::incrementSubmitFailCount(_vm);
    if (fc::submitFailCount >= kSmartGuideFailures) fc::updateErrorPriority(_vm, ErrorPriority::smartGuide);
    return;
  }
  if (!inputText.isEmpty() && inputText == _lastWeakCode) {
    _vm.showErrorText = true;
    fc::updateErrorPriority(_vm, ErrorPriority::weakPassword);
    return;
  }
  _lastWeakCode.clear();
  _blurTimer = vn::toolkit::singleShot(kBlurWaitMs, [this, alive = std::weak_ptr<bool>(_alive)] {
    if (alive.expired()) return;
    if (!inputText.isEmpty() && inputText != _vm.viCode && _vm.isEditVIcode) {
      vn::home::runDetached(submitVicode(inputText), u"[home_fastcode] [submit] "_s);
    } else {
      resetViCodeShowStatus();
    }
  });
}

void HomeFastcodeEditor::onClose() {
  fc::updateIsEditVIcode(_vm, false);
  resetViCodeShowStatus();
}

QCoro::Task<> HomeFastcodeEditor::onGenerateLink() {
  fc::clickErrorTextGenerate = true;
  fc::updateErrorPriority(_vm, fc::_errorPriority);
  co_await generateRandomVicode();
}
