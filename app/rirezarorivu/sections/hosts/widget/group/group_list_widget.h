#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "group_item_model.h"
#include "drag_sort/drag_sort_manager.h"
#include "mixin_group_manage.h"

#include <vector>

#include <qcoro/qcorotask.h>

class GroupViewModel;
class HostManagerVm;
class QLabel;
class QVBoxLayout;
class VNHost;
class VNHostGroup;
class VNHostMgr;
class IGroupMgrListener;

// One entry's header in the group column: its name and host count.
class GroupSliverHeaderItem final : public QWidget {
  Q_OBJECT

 public:
  GroupSliverHeaderItem(const GroupItemModel& entry, bool selected, QWidget* parent = nullptr);
  const GroupItemModel& entry() const { return _entry; }
  QLabel* nameLabel() const { return _name; }
  QLabel* countLabel() const { return _count; }
  // The expand arrow; empty text where the row offers none.
  QLabel* arrowLabel() const { return _arrow; }
  bool isSelected() const { return _selected; }

 Q_SIGNALS:
  void tapped();
  void secondaryTapped(QPoint globalPosition);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void paint();
  GroupItemModel _entry;
  bool _selected = false;
  bool _hovered = false;
  QLabel* _arrow = nullptr;
  QLabel* _name = nullptr;
  QLabel* _count = nullptr;
};

// One group row: indent, expand arrow, name and host count.
class GroupListItem final : public QWidget {
  Q_OBJECT

 public:
  GroupListItem(std::shared_ptr<VNHostGroup> group, int paddingLeft, bool selected, bool showExpand,
                QWidget* parent = nullptr);
  const std::shared_ptr<VNHostGroup>& group() const { return _group; }
  QLabel* nameLabel() const { return _name; }
  QLabel* countLabel() const { return _count; }
  // The expand arrow; empty text where the row offers none.
  QLabel* arrowLabel() const { return _arrow; }
  bool isSelected() const { return _selected; }

 Q_SIGNALS:
  void tapped();
  void secondaryTapped(QPoint globalPosition);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void paint();
  std::shared_ptr<VNHostGroup> _group;
  bool _selected = false;
  bool _hovered = false;
  QLabel* _arrow = nullptr;
  QLabel* _name = nullptr;
  QLabel* _count = nullptr;
};

// The device page's group column: the title, then each group entry of the host list view model
// with its header, and under the all-devices entry the account's group tree, expandable level by
// level. A click chooses what the host list shows through `onSelectGroup`.
class GroupListWidget final : public QWidget, public MixinGroupManage {
  Q_OBJECT

 public:
  using SelectGroup = std::function<void(const QString& name, const QList<std::shared_ptr<VNHost>>& hosts,
                                         const std::optional<GroupItemModel>& entry)>;
  static constexpr int kIndentStep = 16;

  GroupListWidget(HostManagerVm& vm, GroupViewModel& groups, VNHostMgr& hostMgr, SelectGroup onSelectGroup,
                  QWidget* parent = nullptr);
  ~GroupListWidget() override;

  // Rebuilds the rows from the view model.
  void refreshView();
  HostManagerVm& hostVm() const { return _vm; }
  void setBottomPadding(int padding);
  int bottomPadding() const { return _bottomPadding; }
  // Whether groups without own hosts are listed (the show-empty-groups setting; true when unset).
  static std::function<bool()>& showEmptyGroupsHook();

  QList<GroupSliverHeaderItem*> headers() const;
  QList<GroupListItem*> rows() const;

  void _selectGroupItem(const GroupItemModel& entry);
  void _selectSubGroup(const std::shared_ptr<VNHostGroup>& group);
  // After a group change the host cache reported: reload the groups, then open again the
  // sub-group that was open (All Devices when it was the one deleted).
  QCoro::Task<> _refreshView(GroupViewRefreshType type, QString tagId = {});
  // The drag reorder of one sibling list: one request with every sibling, then a reload.
  QCoro::Task<> reorder(QList<std::shared_ptr<VNHostGroup>> siblings);

 Q_SIGNALS:
  // A right click on a header (entry set) or a group row (group set).
  void manageMenuRequested(std::optional<GroupItemModel> entry, std::shared_ptr<VNHostGroup> group,
                           QPoint globalPosition);

 private:
  void addGroups(const QList<std::shared_ptr<VNHostGroup>>& groups, int indent, bool showEmpty);

  HostManagerVm& _vm;
  GroupViewModel& _groups;
  std::shared_ptr<IGroupMgrListener> _groupListener;
  DragSortManager<std::shared_ptr<VNHostGroup>> _drag;
  // The sibling lists the draggable rows reorder in place; the previous build's stay until the
  // next one, as its rows go only after the current event.
  std::vector<std::unique_ptr<QList<std::shared_ptr<VNHostGroup>>>> _siblingLists;
  std::vector<std::unique_ptr<QList<std::shared_ptr<VNHostGroup>>>> _oldSiblingLists;
  SelectGroup _onSelectGroup;
  QWidget* _content = nullptr;
  QVBoxLayout* _rowsLayout = nullptr;
  QVBoxLayout* _layout = nullptr;
  int _bottomPadding = 0;
  bool _refreshQueued = false;
};
