#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AccountBindLoginTypeItemWidget;
class AccountDetailViewModel;

// The binding request with its answer handling, and the dialogs the WeChat flows share.
class WechatBindHelper final {
 public:
  WechatBindHelper() = delete;

  struct Callbacks {
    std::function<void()> onBoundToOtherAccount;
    std::function<void()> onFailed;
    std::function<void()> onForbidden;
    std::function<void()> onSuccess;
    std::function<void()> onOnlyLoginMethod;
  };

  // Sends the binding for `code` and calls at most one callback by the answer.
  static QCoro::Task<> bindWechatAccount(QString app, QString code, bool exclusive, Callbacks callbacks);
  // The unbind confirmation; `onUnlink` runs on confirmation and is awaited before it closes.
  static void showUnLinkWeChatDialog(QWidget* context, std::function<QCoro::Task<>()> onUnlink);
  // The question whether to take over a WeChat account bound to another account.
  static void showWechatBoundOtherAccountDialog(QWidget* context, std::function<QCoro::Task<>()> onContinue);
  static void showWeChatUnlinkFailedDialog(QWidget* context);
};

// The QR page through which WeChat hands out an authorisation code. Its owner (the web views)
// installs the real page; until then the dialog shows a placeholder naming it.
struct WechatAuthPageHooks {
  using OnCode = std::function<void(const QString& code, const QString& state)>;
  using OnError = std::function<void(const QString& text)>;
  using Builder = std::function<QWidget*(const QString& userId, OnCode onCode, OnError onError, QWidget* parent)>;

  static Builder& builder();
};

// The WeChat row of the sign-in methods: the WeChat nickname (or "Not Bound") with "Bind",
// "Unbind" or, when WeChat is the account's only way in, an inert empty action.
class AccountBindWechatWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AccountBindWechatWidget(QString userId, QWidget* parent = nullptr, AccountDetailViewModel* details = nullptr);

  AccountBindLoginTypeItemWidget* row() const { return _row; }
  const QString& keptCode() const { return _code; }

  void tapAction();
  void openBindDialog();
  // What the QR page reports.
  void onCode(const QString& code);
  // Runs the binding with the kept code.
  QCoro::Task<> bind(bool exclusive);
  QCoro::Task<> unlink();

 private:
  enum class Mode { only, canBind, bound };
  void rebuild();
  Mode mode() const;
  QCoro::Task<> refreshAccountDetail(QString message);

  QString _userId;
  QPointer<AccountDetailViewModel> _details;
  AccountBindLoginTypeItemWidget* _row = nullptr;
  QString _shownKey;
  QString _code;
};
