#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "add_device_provider.h"
#include "home_history_services.h"
#include "smart_device_list_controller.h"

class AddDeviceTabBar;
class NotificationBar;
class NotificationBarController;
class PexaButton;
class PexaInput;
class QStackedWidget;

// The page on which a PC is added to the account's device list by its ID ("/addDevice"), with
// the guides for adding a PC or a phone by signing in with the same account.
class AddDevicePage final : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    int initialIndex = 0;
    double width = 600;
    double height = 438;
    bool hideTabBar = false;
    std::optional<QString> title;
    std::optional<FastcodeTab> prefill;
    QList<AddedType> allowed{AddedType::fsDevice, AddedType::pcDevice, AddedType::mobileDevice, AddedType::aiDevice};
    std::function<void(AddedType)> onAdded;

    // The route's arguments as the device list, the portrait space and the home history pass
    // them ("tab" or "tabIndex", "types" or "addedTypes", "showTabBar", "fastcodeTab", ...).
    static Params fromArguments(const QVariant& arguments);
  };

  // The kind an initial index opens on, whatever tabs are allowed.
  static AddedType kindForIndex(int index);
  static std::optional<AddedType> kindFromName(const QString& name);

  explicit AddDevicePage(Params params, QWidget* parent = nullptr);
  ~AddDevicePage() override;

  const Params& params() const { return _params; }
  AddedType currentType() const { return _current; }
  AddDeviceProvider& provider() { return _provider; }
  const QMap<QString, QString>& tips() const { return _tips; }
  QWidget* card() const { return _card; }
  AddDeviceTabBar* tabBar() const { return _tabBar; }
  QStackedWidget* pages() const { return _pages; }
  PexaInput* fastcodeInput() const { return _fastcodeInput; }
  PexaInput* codeInput() const { return _codeInput; }
  PexaInput* noteInput() const { return _noteInput; }
  PexaButton* okButton() const { return _ok; }
  PexaButton* cancelButton() const { return _cancel; }
  QWidget* closeButton() const { return _close; }
  QWidget* tipsBox() const { return _tipsBox; }
  NotificationBarController* notificationController() const { return _notifications; }
  NotificationBar* notificationBar() const { return _notificationBar; }
  SmartDeviceListController& smartDeviceListController() { return _smartDevices; }
  // The "SIM card activation" action, shown while the current kind is `aiDevice`.
  PexaButton* simEntry() const { return _simEntry; }
  QString typedFastCode() const { return _fastCode; }

  // Tapping tab `index`.
  void selectTab(int index);
  // The page's add request; resolves when the add is handled.
  QCoro::Task<> add();
  // The page leaves (close button, Cancel, a tap outside the card).
  void closePage();

 Q_SIGNALS:
  void closed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* buildForm(QWidget* parent);
  QWidget* buildGuide(const QList<adddevice::RowModel>& rows, QWidget* parent);
  QWidget* buildTitleRow(QWidget* parent);
  void applyPrefill();
  void runAdd();
  void openActiveSimList();
  void updateTitleActions();

  Params _params;
  AddDeviceProvider _provider;
  AddedType _current = AddedType::fsDevice;
  QString _fastCode;
  QString _checkCode;
  QString _note;
  QMap<QString, QString> _tips;
  bool _landscape = true;
  bool _finished = false;
  QWidget* _card = nullptr;
  AddDeviceTabBar* _tabBar = nullptr;
  QStackedWidget* _pages = nullptr;
  PexaInput* _fastcodeInput = nullptr;
  PexaInput* _codeInput = nullptr;
  PexaInput* _noteInput = nullptr;
  PexaButton* _ok = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _simEntry = nullptr;
  QWidget* _close = nullptr;
  QWidget* _tipsBox = nullptr;
  NotificationBarController* _notifications = nullptr;
  NotificationBar* _notificationBar = nullptr;
  SmartDeviceListController _smartDevices;

  Q_DISABLE_COPY_MOVE(AddDevicePage)
};

// The page's tab bar: one title a tab on one line, the selected one underlined.
class AddDeviceTabBar final : public QWidget {
  Q_OBJECT

 public:
  AddDeviceTabBar(QStringList titles, int current, QWidget* parent = nullptr);
  ~AddDeviceTabBar() override;

  const QStringList& titles() const { return _titles; }
  int current() const { return _current; }
  void setCurrent(int index);
  QRect tabRect(int index) const;

  // QWidget
  QSize sizeHint() const override;

 Q_SIGNALS:
  void tapped(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QFont tabFont(bool selected) const;

  QStringList _titles;
  int _current = 0;

  Q_DISABLE_COPY_MOVE(AddDeviceTabBar)
};
