#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AccountDetailViewModel;
class PexaCell;
class WeChatAppCallListener;

// "/appSetupAccountMgr": the signed-in account's name, nickname, service code, password page and
// WeChat link, then switch account (not in the international edition), delete account and sign
// out. Registered as WeChat app listener while it exists.
class AppSetupAccountMgrWidget final : public QWidget {
  Q_OBJECT

 public:
  // What the page reaches outside the account services; tests replace them.
  struct Services {
    std::function<QCoro::Task<bool>()> wechatInstalled;
    std::function<QCoro::Task<>()> wechatLogin;
    // Status of the unlink request; throws on failure.
    std::function<QCoro::Task<int>()> unlinkWechat;
    std::function<void(QWidget* context, std::function<QCoro::Task<>()> onUnlink)> showUnlinkDialog;
    std::function<bool()> international;
    std::function<void(const QString& text)> copy;
    std::function<void(const QString& address)> openBrowser;

    static Services defaults();
    static Services& current();
  };

  explicit AppSetupAccountMgrWidget(QWidget* parent = nullptr, AccountDetailViewModel* details = nullptr);
  ~AppSetupAccountMgrWidget() override;

  PexaCell* wechatCell() const { return _wechat; }
  QWidget* switchButton() const { return _switch; }
  QCoro::Task<> tapWechat();
  QCoro::Task<> unlink();
  QCoro::Task<> refreshAccountDetail(QString message);

 Q_SIGNALS:
  void wechatTapDone();

 private:
  void rebuildWechat();

  QPointer<AccountDetailViewModel> _details;
  WeChatAppCallListener* _listener = nullptr;
  bool _listening = false;
  PexaCell* _wechat = nullptr;
  QWidget* _switch = nullptr;
};
