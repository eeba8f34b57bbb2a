#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class PexaPageHeader;
class QLabel;
class QVBoxLayout;
class VNAccount;

// The calls the saved-account page makes into the sign-in subsystem; the defaults are the real
// owners (AccountMgrModel, ChangeAccountStateNotifier, the account manager).
struct AccountMgrServices {
  std::function<QCoro::Task<QList<std::shared_ptr<VNAccount>>>()> loadHistoryAccounts;
  std::function<QCoro::Task<bool>(std::shared_ptr<VNAccount>)> removeHistoryAccount;
  // Starts the switch and returns before it is done.
  std::function<void(std::shared_ptr<VNAccount>)> changeAccount;
  // Tells the screens that the account is being switched.
  std::function<void()> accountSwitched;
  std::function<void()> logout;
};

// The account centre's sub-page "accountMgr": the accounts saved on this PC with their plans,
// switching to one, removing the others in edit mode, and signing out.
class AccountMgrWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AccountMgrWidget(bool isPortrait, std::function<void()> onBack, QWidget* parent = nullptr,
                            AccountMgrServices services = defaultServices());
  ~AccountMgrWidget() override;

  static AccountMgrServices defaultServices();
  // "<plan> <yyyy-MM-dd>", the date left out (the space kept) without an expiry.
  static QString serviceLine(const VNAccount& account);
  // The user-detail account name, else the stored name.
  static QString accountLabel(const VNAccount& account);

  QCoro::Task<> loadHistoryList();
  void changeAccount(const std::shared_ptr<VNAccount>& account);
  QCoro::Task<> onDeleteHistory(std::shared_ptr<VNAccount> account);
  void onEditHistory();
  void loginOut();

  bool editMode() const { return _editMode; }
  const QList<std::shared_ptr<VNAccount>>& accounts() const { return _accounts; }
  // The header's edit control; none with fewer than two saved accounts.
  QLabel* editControl() const { return _edit; }
  QWidget* rowOf(qsizetype index) const;
  // The remove control of a row; none for the signed-in account or outside edit mode.
  QWidget* deleteControlOf(qsizetype index) const;
  QWidget* selectMarkOf(qsizetype index) const;
  QWidget* logoutRow() const { return _logout; }

 Q_SIGNALS:
  void listLoaded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void rebuildHeader();

  bool _isPortrait;
  std::function<void()> _onBack;
  AccountMgrServices _services;
  QList<std::shared_ptr<VNAccount>> _accounts;
  bool _editMode = false;
  QVBoxLayout* _column = nullptr;
  PexaPageHeader* _header = nullptr;
  QLabel* _edit = nullptr;
  QWidget* _list = nullptr;
  QList<QWidget*> _rows;
  QList<QWidget*> _deletes;
  QList<QWidget*> _selects;
  QWidget* _logout = nullptr;
};
