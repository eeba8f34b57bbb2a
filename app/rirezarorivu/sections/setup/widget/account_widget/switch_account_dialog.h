#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QScrollArea;
class QVBoxLayout;
class VNAccount;

// The accounts saved on this PC: switch to one after its confirmation, remove one, add one
// through the web sign-in window. While open it reloads its list after the web sign-in window
// reported an added or signed-in account.
class SwitchAccountDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 400;
  static constexpr int kRowHeight = 60;

  explicit SwitchAccountDialog(QWidget* parent = nullptr);
  ~SwitchAccountDialog() override;

  QCoro::Task<> loadList();
  const QList<std::shared_ptr<VNAccount>>& accounts() const { return _accounts; }
  const QHash<QString, bool>& tokenValid() const { return _tokenValid; }
  // The rows as shown, one widget each, in list order.
  QList<QWidget*> rows() const;

  void tapRow(int index);
  void removeAccount(int index);
  void addAccount();
  void closeDialog();

  // Opens the dialog over `context`, not dismissed by a tap outside.
  static void showDialog(QWidget* context);

 private:
  void rebuild();
  void changeAccount(std::shared_ptr<VNAccount> account);
  QCoro::Task<> sureChangeAccount(std::shared_ptr<VNAccount> account, QString previousName, bool clearData);

  QList<std::shared_ptr<VNAccount>> _accounts;
  QHash<QString, bool> _tokenValid;
  QScrollArea* _scroll = nullptr;
  QWidget* _list = nullptr;
  QVBoxLayout* _listLayout = nullptr;
};
