#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "host_group_requests.h"

class AppLocalizations;
class EditGroupDialogWidget;
class HostManagerVm;
class QWidget;
class VNHost;
class VNHostGroup;
class VNHostMgr;

// The entries of the group manage menu; the index decides the action.
enum class GroupManageMenuType { add, rename, up, down, delete_ };

QString groupManageMenuText(GroupManageMenuType type, const AppLocalizations& texts);

// How group management shows itself: the account kind, toasts, the delete confirmation, the add
// and edit dialog and the menus. The defaults use the app's dialogs and toasts on its root
// context; tests install a recorder.
class GroupManageUi {
 public:
  virtual ~GroupManageUi() = default;

  virtual bool isPersonal();
  virtual void toast(const QString& text);
  // True when the user confirmed.
  virtual QCoro::Task<bool> confirmDelete(QWidget* context, QString title, QString body);
  // Shows `dialog` as a modal dialog; `closed` is wired so that the dialog's close closes it.
  virtual void showEditDialog(QWidget* context, std::function<EditGroupDialogWidget*(std::function<void()> close)> make);
  // A menu of `entries` at `globalPosition`; `chosen` gets the index.
  virtual void showMenu(QWidget* anchor, QPoint globalPosition, QStringList entries, std::function<void(int)> chosen);
  virtual void closeMenu();

  static GroupManageUi& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<GroupManageUi> ui);
};

// Group management shared by the group column, the host context menu and the add-device icon:
// the manage menu, adding, renaming, deleting and reordering groups and moving a host into one.
// The requests are the host cache's; their failures become toasts (GroupErrorTips).
class MixinGroupManage {
 public:
  explicit MixinGroupManage(VNHostMgr& hostMgr);
  virtual ~MixinGroupManage();

  // The signed-in account is a personal one.
  bool isSupportGroupManage() const;
  // The manage menu's entries for a group (or the all-devices header with `isRoot`).
  static QList<GroupManageMenuType> menuEntries(const std::shared_ptr<VNHostGroup>& group, bool isRoot,
                                                const std::shared_ptr<VNHostGroup>& prevGroup,
                                                const std::shared_ptr<VNHostGroup>& nextGroup);

  void showGroupManageMenu(QPoint globalPosition, QWidget* anchor, std::shared_ptr<VNHostGroup> group,
                           bool isRoot = false, std::shared_ptr<VNHostGroup> prevGroup = {},
                           std::shared_ptr<VNHostGroup> nextGroup = {});
  void runMenuEntry(GroupManageMenuType type, QWidget* context, const std::shared_ptr<VNHostGroup>& group,
                    const std::shared_ptr<VNHostGroup>& prevGroup, const std::shared_ptr<VNHostGroup>& nextGroup);

  void addGroup(std::shared_ptr<VNHostGroup> parent, QWidget* ctx = nullptr);
  void editGroup(std::shared_ptr<VNHostGroup> group, QWidget* ctx = nullptr);
  QCoro::Task<> deleteGroup(std::shared_ptr<VNHostGroup> group, QWidget* ctx = nullptr);
  // Swaps the places of two siblings; nothing when a tag id is not a number.
  QCoro::Task<> upGroup(std::shared_ptr<VNHostGroup> group, std::shared_ptr<VNHostGroup> other);
  static std::optional<QList<TagOrderItem>> swapItems(const VNHostGroup& group, const VNHostGroup& other);
  // The siblings in their new order, order ids from 2; none when a tag id is not a number.
  static std::optional<QList<TagOrderItem>> orderItems(const QList<std::shared_ptr<VNHostGroup>>& siblings);
  QCoro::Task<bool> orderGroups(QList<TagOrderItem> items);
  // The first-level groups offered to a host (without the not-grouped group).
  static QList<std::shared_ptr<VNHostGroup>> moveTargets(HostManagerVm& vm);
  void moveHostToGroup(QWidget* context, std::shared_ptr<VNHost> host, bool openToLeft, QWidget* anchor,
                       HostManagerVm& vm);
  QCoro::Task<> moveHostTo(std::shared_ptr<VNHost> host, std::shared_ptr<VNHostGroup> group);

  QCoro::Task<> _addGroupItem(QString name, qint64 parentTagId);
  QCoro::Task<> _modifyGroupName(QString tagId, QString name);

  // The host context menu and the single-host view reach group management through these.
  static void installHooks();

 protected:
  VNHostMgr& _hostMgr;

 private:
  static void toastError(const std::exception_ptr& error);
};
