#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "time_source.h"
#include "vnrc_login_info.h"

class AppLocalizations;
class HomeViewModel;

enum class clientInfoSrc { controlShell, clientService };

// One entry of the refresh-rule menu: rule "0", "1" or "2" and the key of its label.
struct ViCodeTypeModel {
  QString rule;
  std::function<QString(const AppLocalizations&)> title;
  static QList<ViCodeTypeModel> items();
};

enum class ViCodeUpdateType { refresh, custom };

struct ViCodeUpdateTypeModel {
  ViCodeUpdateType type;
  std::function<QString(const AppLocalizations&)> title;
  static QList<ViCodeUpdateTypeModel> items();
};

// Which error line the code input shows.
enum class ErrorPriority { none, lengthAndCharType, weakPassword, smartGuide };

// What the ID panel reaches beyond the home view model. The defaults reach the landed managers;
// tests install a recorder.
class HomeFastcodeServices {
 public:
  virtual ~HomeFastcodeServices() = default;

  virtual bool rpcConnected();
  // The sign-in information the account manager already holds.
  virtual std::optional<VnrcLoginInfo> heldLoginInfo();
  virtual std::optional<VnrcLoginInfo> rpcLoginInfo(bool update);
  virtual QString getConfig(const QString& section, const QString& key, const QString& defaultValue);
  // The core's Decrypt of this device's stored code with the factor, as the controlled side.
  virtual QString decryptCode(const QString& cipher, const QString& factor);
  // The refresh rule the configuration model holds ("" when unset).
  virtual QString vcodeRefreshRule();
  virtual void setVcodeRefreshRules(const QString& rule);
  virtual void refreshDeviceVerifyCode(const QString& code);
  // True when the code is weak or could not be checked.
  virtual QCoro::Task<bool> checkVerifyCode(const QString& code);
  virtual bool isLoginSuccessState();
  // The connect-group window's message, dropped when that window is not open.
  virtual void sendToConnectGroupWindow(const QString& method, const QVariantMap& args);
  virtual void track(const QString& action, const QString& value);
  virtual void toastTop(const QString& text);

  static HomeFastcodeServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HomeFastcodeServices> services);
};

// This device's ID and verification code on the home view model.
namespace HomeFastCodeViewModel {

inline const QString kNoFastcode = QStringLiteral("••• ••• •••");
inline const QString kNoViCode = QStringLiteral("------");
inline const QString kEmptyFastcode = QStringLiteral("--- --- ---");
inline const QString kTrackPage = QStringLiteral("导航_首页");
inline const QString kTrackPrefix = QStringLiteral("首页_本机识别码_");

QString fastcode();
QCoro::Task<std::optional<VnrcLoginInfo>> getLoginInfo(HomeViewModel& vm, bool isUpdateLogininfo = false,
                                                       clientInfoSrc src = clientInfoSrc::controlShell);
QCoro::Task<QString> getVerificationCode(HomeViewModel& vm);
void setViCodeUpdateType(HomeViewModel& vm, const QString& rule);
void updateViCodeUpdateType(HomeViewModel& vm, const QString& rule);
void _sendMsgToConnectGroupWindow(const QString& rule);
void updateViCode(HomeViewModel& vm, const QString& code);
void updateIsShowVICode(HomeViewModel& vm, bool show);
void setShowVicodePopup(HomeViewModel& vm, bool value);
void updateIsEditVIcode(HomeViewModel& vm, bool value);
void updateShowErrorText(HomeViewModel& vm, bool value);
void updateErrorPriority(HomeViewModel& vm, ErrorPriority priority);
void incrementSubmitFailCount(HomeViewModel& vm);
void resetSubmitFailCount(HomeViewModel& vm);

QString showFastcode(const QString& text);
// The label of the current refresh rule.
QString showVicodeType();
// The toast after choosing `rule`.
QString ruleToast(const QString& rule);
// Six characters, a letter and a digit among them; drawn from the system's secure generator.
QString generateViCode();
// Length 4..8 and two kinds of letter, digit and sign; the underscore counts as none.
bool meetsCodeRules(const QString& code);
// Whether every character may be typed into the code input (letters, digits, "_" and the signs).
bool admittedByCodeFilter(const QString& text);

// Shared by every panel of the window.
extern ErrorPriority _errorPriority;
extern bool clickErrorTextGenerate;
extern int submitFailCount;

}  // namespace HomeFastCodeViewModel

// The code side of the ID panel without its widgets: the show-code timer, the edit menu's
// entries and the code input's handlers. The panel widget forwards its events here and draws
// what the home view model holds.
class HomeFastcodeEditor {
 public:
  explicit HomeFastcodeEditor(HomeViewModel& vm);
  ~HomeFastcodeEditor();

  // What the input holds; the panel mirrors it into its text input.
  QString inputText;
  QString _lastWeakCode;
  // Called when the input should take the focus, and when the edit menu should close.
  std::function<void()> focusInput;
  std::function<void()> closeEditMenu;
  // Called when the rule "0" needs a signed-in account (the login guide dialog).
  std::function<void()> showLoginGuide;

  // The eye icon.
  void toggleShowCode();
  void startShowCodeTimer();
  bool showCodeTimerActive() const;
  // The edit menu holds the code shown while it is open: the reveal's 5 s run again from its close.
  void holdShowCode();
  void releaseShowCode();
  // The refresh-rule menu's entry; false when the menu must stay open.
  bool chooseRule(const QString& rule);

  void chooseEditItem(ViCodeUpdateType type);
  QCoro::Task<> generateRandomVicode();
  void validateVicode(const QString& code);
  // Coroutines take their texts by value: a caller's text may be gone before they resume.
  QCoro::Task<bool> checkWeakPassword(QString code);
  QCoro::Task<> submitVicode(QString code);
  void viewVicodeHandle();
  void resetViCodeShowStatus();
  void showVicodeTips();

  void onChanged(const QString& text);
  QCoro::Task<> onSubmitted(QString text);
  void onBlur();
  void onClose();
  QCoro::Task<> onGenerateLink();

 private:
  HomeViewModel& _vm;
  std::unique_ptr<vn::toolkit::Timer> _showCodeTimer;
  std::unique_ptr<vn::toolkit::Timer> _blurTimer;
  bool _showCodeHeld = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
