#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class PexaCell;
class PexaInput;
class QLabel;
class SlidableWidget;
class VNAccount;

// What the app arrangement's account pages reach outside themselves; tests replace them.
struct AppAccountServices {
  // The signed-in account (none unless the sign-in state is success).
  std::function<std::shared_ptr<VNAccount>()> account;
  std::function<QCoro::Task<bool>(QString nick)> updateNick;
  std::function<QCoro::Task<QList<std::shared_ptr<VNAccount>>>()> loadHistoryAccounts;
  std::function<QCoro::Task<bool>(std::shared_ptr<VNAccount> account)> removeHistoryAccount;
  // AccountHelper.exitAccount in switch mode: onSure with the clear choice, or onCancel.
  std::function<void(QWidget* context, std::function<void(bool clear)> onSure, std::function<void()> onCancel)>
      confirmSwitch;
  std::function<QCoro::Task<>(QWidget* context, std::shared_ptr<VNAccount> account, bool clear)> switchAccount;
  // ExitAccountEvent "manual_exit" without clearing, then back to the root page.
  std::function<void(QWidget* context)> signOutToRoot;
  std::function<QCoro::Task<QVariant>(QWidget* context, QString route)> push;
  std::function<void(QWidget* context)> pop;
  std::function<void(QWidget* context, const QString& message)> toast;
  std::function<void(const QString& page, const QString& action, const QString& value)> track;

  static AppAccountServices defaults();
  static AppAccountServices& current();
};

// "/appModifyNick": one input (no whitespace, at most 30 code points) with its fixed limit line;
// "Save" updates the nick and closes the page, a refusal toasts and stays.
class AppModifyNickWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 30;

  explicit AppModifyNickWidget(QWidget* parent = nullptr);

  PexaInput* input() const { return _input; }
  QLabel* limitLine() const { return _limit; }
  QWidget* saveLink() const { return _save; }
  QCoro::Task<> save();

 Q_SIGNALS:
  void saved(bool ok);

 private:
  PexaInput* _input = nullptr;
  QLabel* _limit = nullptr;
  QWidget* _save = nullptr;
};

// "/appSwitchAccount": "Add Account" and the saved accounts, the signed-in one marked; a tap
// switches (never twice at once), the slide action removes an account from the history.
class AppSwitchAccountWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppSwitchAccountWidget(QWidget* parent = nullptr);

  const QList<std::shared_ptr<VNAccount>>& accounts() const { return _accounts; }
  const QHash<QString, bool>& tokenValid() const { return _tokenValid; }
  QList<SlidableWidget*> rows() const;
  bool switching() const { return _switching; }
  QCoro::Task<> load();
  void changeAccount(const std::shared_ptr<VNAccount>& account);
  QCoro::Task<> sureChangeAccount(std::shared_ptr<VNAccount> account, bool clear);
  QCoro::Task<> deleteHistory(std::shared_ptr<VNAccount> account);
  QCoro::Task<> addAccount();

 Q_SIGNALS:
  void loaded();

 private:
  void showRows();
  bool isCurrent(const VNAccount& account) const;

  QList<std::shared_ptr<VNAccount>> _accounts;
  QHash<QString, bool> _tokenValid;
  bool _switching = false;
  QWidget* _list = nullptr;
};
