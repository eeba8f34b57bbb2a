#include "group_list_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "host_data_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString css(const QColor& colour) {
  return u"rgba(%1,%2,%3,%4)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF(), 0, 'f', 3);
}

// A row's style sheet: its background by state and its texts in the look's own colours. A row with
// a style sheet of its own takes the application's palette for its labels, not the window's look,
// so their colours are named here.
QString rowStyle(const QWidget* row, const QString& objectName, bool hovered, bool selected) {
  const PexaThemeExtension& colors = vn::kit::theme(row);
  const QString background = hovered ? css(colors.fill2) : selected ? css(colors.primaryLight) : u"transparent"_s;
  return u"#%1 { background: %2; border-radius: 6px; } QLabel { color: %3; background: transparent; } "
         "QLabel[secondary=\"true\"] { color: %4; }"_s
      .arg(objectName, background, css(selected && !hovered ? colors.primary : colors.text1), css(colors.text2));
}

QLabel* makeLabel(const QString& text, int pointSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pointSize);
  label->setFont(font);
  label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  return label;
}

}  // namespace

GroupSliverHeaderItem::GroupSliverHeaderItem(const GroupItemModel& entry, bool selected, QWidget* parent)
    : QWidget(parent), _entry(entry), _selected(selected) {
  setObjectName(u"groupSliverHeaderItem"_s);
  setAttribute(Qt::WA_StyledBackground, true);
  setFixedHeight(36);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(6);
  auto* arrow = makeLabel(entry.isExpand ? u"▾"_s : u"▸"_s, 14, this);
  arrow->setFixedWidth(14);
  row->addWidget(arrow);
  _name = makeLabel(entry.groupNameText(getLocalizations(parent)), 14, this);
  _name->setObjectName(u"groupHeaderName"_s);
  row->addWidget(_name, 1);
  _count = makeLabel(QString::number(entry.hostList.size()), 12, this);
  _count->setObjectName(u"groupHeaderCount"_s);
  _count->setProperty("secondary", true);
  row->addWidget(_count);
  paint();
}

void GroupSliverHeaderItem::paint() {
  setStyleSheet(rowStyle(this, u"groupSliverHeaderItem"_s, _hovered, _selected));
}

void GroupSliverHeaderItem::mouseReleaseEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) return;
  if (event->button() == Qt::LeftButton) Q_EMIT tapped();
  if (event->button() == Qt::RightButton) Q_EMIT secondaryTapped(event->globalPosition().toPoint());
}

void GroupSliverHeaderItem::enterEvent(QEnterEvent*) {
  _hovered = true;
  paint();
}

void GroupSliverHeaderItem::leaveEvent(QEvent*) {
  _hovered = false;
  paint();
}

GroupListItem::GroupListItem(std::shared_ptr<VNHostGroup> group, int paddingLeft, bool selected, bool showExpand,
                             QWidget* parent)
    : QWidget(parent), _group(std::move(group)), _selected(selected) {
  setObjectName(u"groupListItem"_s);
  setAttribute(Qt::WA_StyledBackground, true);
  setFixedHeight(36);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12 + paddingLeft, 0, 12, 0);
  row->setSpacing(4);
  // A group of depth 0 always shows its arrow, never turned, and takes no click.
  const bool topLevel = _group->depth == 0;
  const bool turned = VNHostGroupExtension::isExpand(*_group) && !topLevel;
  _arrow = makeLabel(showExpand || topLevel ? (turned ? u"▾"_s : u"▸"_s) : QString(), 14, this);
  _arrow->setObjectName(u"groupItemArrow"_s);
  _arrow->setFixedWidth(22);
  row->addWidget(_arrow);
  _name = makeLabel(_group->name, 14, this);
  _name->setObjectName(u"groupItemName"_s);
  _name->setToolTip(_group->name);
  row->addWidget(_name, 1);
  _count = makeLabel(QString::number(_group->remoteNum), 12, this);
  _count->setObjectName(u"groupItemCount"_s);
  _count->setProperty("secondary", true);
  row->addWidget(_count);
  paint();
}

void GroupListItem::paint() {
  setStyleSheet(rowStyle(this, u"groupListItem"_s, _hovered, _selected));
}

void GroupListItem::mouseReleaseEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) return;
  if (event->button() == Qt::LeftButton && _group->depth != 0) Q_EMIT tapped();
  if (event->button() == Qt::RightButton) Q_EMIT secondaryTapped(event->globalPosition().toPoint());
}

void GroupListItem::enterEvent(QEnterEvent*) {
  _hovered = true;
  paint();
}

void GroupListItem::leaveEvent(QEvent*) {
  _hovered = false;
  paint();
}

namespace {

struct GroupColumnListener final : IGroupMgrListener {
  explicit GroupColumnListener(GroupListWidget& column) : column(&column) {}
  void run(GroupViewRefreshType type, const QString& tagId = {}) {
    if (!column || !column->isVisible()) return;
    QCoro::Task<> refreshing = column->_refreshView(type, tagId);
    Q_UNUSED(refreshing);
  }
  void hostMgrAddGroup(const VNGroup&) override { run(GroupViewRefreshType::add); }
  void hostMgrUpdateGroup(const VNGroup&) override { run(GroupViewRefreshType::update); }
  void hostMgrDeleteGroup(const QString& tagId) override { run(GroupViewRefreshType::delete_, tagId); }
  void hostMgrOrderGroup() override { run(GroupViewRefreshType::order); }
  void hostMgrRemoteGroup(qint64 remoteId, const QList<qint64>& tagIds) override {
    if (!column) return;
    QStringList ids;
    for (qint64 id : tagIds) ids << QString::number(id);
    column->hostVm().updateHostTagIds(QString::number(remoteId), ids);
    run(GroupViewRefreshType::move);
  }
  QPointer<GroupListWidget> column;
};

}  // namespace

std::function<bool()>& GroupListWidget::showEmptyGroupsHook() {
  static std::function<bool()> hook;
  return hook;
}

GroupListWidget::GroupListWidget(HostManagerVm& vm, GroupViewModel& groups, VNHostMgr& hostMgr,
                                 SelectGroup onSelectGroup, QWidget* parent)
    : QWidget(parent), MixinGroupManage(hostMgr), _vm(vm), _groups(groups), _onSelectGroup(std::move(onSelectGroup)) {
  _groupListener = std::make_shared<GroupColumnListener>(*this);
  _drag.controller->feedbackBuilder = [](const std::shared_ptr<VNHostGroup>& group) {
    return group ? group->name : QString();
  };
  _hostMgr.addGroupWeakListener(_groupListener);
  setObjectName(u"groupListWidget"_s);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(8, 0, 8, 0);
  _layout->setSpacing(0);
  auto* title = new QLabel(getLocalizations(this).pureTabDevice(), this);
  title->setObjectName(u"groupListTitle"_s);
  QFont font = title->font();
  font.setPixelSize(18);
  font.setBold(true);
  title->setFont(font);
  title->setContentsMargins(8, 16, 8, 12);
  _layout->addWidget(title);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _content = new QWidget(scroll);
  _content->setObjectName(u"groupListContent"_s);
  _rowsLayout = new QVBoxLayout(_content);
  _rowsLayout->setContentsMargins(0, 0, 0, 0);
  _rowsLayout->setSpacing(2);
  scroll->setWidget(_content);
  _layout->addWidget(scroll, 1);
  connect(&_vm, &HostManagerVm::changed, this, [this] {
    if (_refreshQueued) return;
    _refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
      _refreshQueued = false;
      refreshView();
    });
  });
  // The rows name their colours in style sheets: a new look builds them again.
  if (PexaTheme* look = PexaTheme::current()) connect(look, &PexaTheme::themeChanged, this, [this] { refreshView(); });
  refreshView();
}

GroupListWidget::~GroupListWidget() { _hostMgr.removeGroupWeakListener(_groupListener); }

void GroupListWidget::setBottomPadding(int padding) {
  if (_bottomPadding == padding) return;
  _bottomPadding = padding;
  _layout->setContentsMargins(8, 0, 8, padding);
}

QList<GroupSliverHeaderItem*> GroupListWidget::headers() const {
  return _content->findChildren<GroupSliverHeaderItem*>(Qt::FindDirectChildrenOnly);
}

QList<GroupListItem*> GroupListWidget::rows() const {
  QList<GroupListItem*> shown;
  for (GroupListItem* row : _content->findChildren<GroupListItem*>()) {
    if (!row->property("stale").toBool()) shown << row;
  }
  return shown;
}

void GroupListWidget::refreshView() {
  while (QLayoutItem* item = _rowsLayout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      for (GroupListItem* row : w->findChildren<GroupListItem*>()) row->setProperty("stale", true);
      if (auto* row = qobject_cast<GroupListItem*>(w)) row->setProperty("stale", true);
      w->deleteLater();
    }
    delete item;
  }
  _oldSiblingLists = std::move(_siblingLists);
  _siblingLists.clear();
  const bool showEmpty = showEmptyGroupsHook() ? showEmptyGroupsHook()() : true;
  const std::optional<GroupItemModel> current = _vm.getCurrentGroupItem();
  for (const GroupItemModel& entry : _vm.getGroupList()) {
    const bool selected =
        current && current->groupItemType == entry.groupItemType && _vm.selectedTagId().isEmpty();
    auto* header = new GroupSliverHeaderItem(entry, selected, _content);
    const GroupItemModel copy = entry;
    connect(header, &GroupSliverHeaderItem::tapped, this, [this, copy] {
      const std::optional<GroupItemModel> now = _vm.getCurrentGroupItem();
      const bool isCurrent = now && now->groupItemType == copy.groupItemType;
      if (!isCurrent || !_vm.selectedTagId().isEmpty() || _groups.currentSubGroup()) _selectGroupItem(copy);
      _vm.handleGroupExpand(copy);
    });
    connect(header, &GroupSliverHeaderItem::secondaryTapped, this, [this, copy](QPoint at) {
      if (copy.groupItemType == GroupItemType::history || copy.groupItemType == GroupItemType::fastcode) return;
      Q_EMIT manageMenuRequested(copy, nullptr, at);
      showGroupManageMenu(at, this, nullptr, true);
    });
    _rowsLayout->addWidget(header);
    if (entry.isExpand && !entry.childGroups.isEmpty()) addGroups(entry.childGroups, 0, showEmpty);
  }
  _rowsLayout->addStretch(1);
}

void GroupListWidget::addGroups(const QList<std::shared_ptr<VNHostGroup>>& groups, int indent, bool showEmpty) {
  const bool draggable = isSupportGroupManage();
  QList<std::shared_ptr<VNHostGroup>>* siblings = nullptr;
  if (draggable) {
    _siblingLists.push_back(std::make_unique<QList<std::shared_ptr<VNHostGroup>>>(groups));
    siblings = _siblingLists.back().get();
  }
  for (qsizetype index = 0; index < groups.size(); ++index) {
    const std::shared_ptr<VNHostGroup>& group = groups.at(index);
    if (!group) continue;
    const std::shared_ptr<VNHostGroup> prev = index > 0 ? groups.at(index - 1) : nullptr;
    const std::shared_ptr<VNHostGroup> next = index + 1 < groups.size() ? groups.at(index + 1) : nullptr;
    if (!showEmpty && !group->remoteHosts()) continue;
    const QList<std::shared_ptr<VNHostGroup>> children = group->childGroups().value_or(QList<std::shared_ptr<VNHostGroup>>());
    bool showExpand = !children.isEmpty();
    if (showExpand && !showEmpty) {
      showExpand = std::any_of(children.begin(), children.end(), [](const auto& child) { return child && child->remoteNum > 0; });
    }
    auto* row = new GroupListItem(group, indent, group->tagId == _vm.selectedTagId(), showExpand, _content);
    connect(row, &GroupListItem::tapped, this, [this, group] { _selectSubGroup(group); });
    connect(row, &GroupListItem::secondaryTapped, this,
            [this, group, prev, next](QPoint at) {
              Q_EMIT manageMenuRequested(std::nullopt, group, at);
              showGroupManageMenu(at, this, group, false, prev, next);
            });
    if (draggable) {
      const QPointer<GroupListWidget> self(this);
      _rowsLayout->addWidget(_drag.createDragSortItem(
          row, _content, group, vn::kit::theme(this).fill2, siblings,
          [self](QList<std::shared_ptr<VNHostGroup>> reordered) {
            if (!self) return;
            QCoro::Task<> ordering = self->reorder(std::move(reordered));
            Q_UNUSED(ordering);
          }));
    } else {
      _rowsLayout->addWidget(row);
    }
    if (!children.isEmpty() && VNHostGroupExtension::isExpand(*group)) addGroups(children, indent + kIndentStep, showEmpty);
  }
}

void GroupListWidget::_selectGroupItem(const GroupItemModel& entry) {
  _vm.selectGroupItemModel(entry);
  if (_onSelectGroup) _onSelectGroup(entry.groupNameText(getLocalizations(this)), entry.hostList, entry);
}

void GroupListWidget::_selectSubGroup(const std::shared_ptr<VNHostGroup>& group) {
  if (!group) return;
  if (_onSelectGroup) {
    _onSelectGroup(group->name, group->totalRemoteHosts().value_or(QList<std::shared_ptr<VNHost>>()), std::nullopt);
  }
  _vm.setCurrentSubGroup(group);
  _vm.setSelectedTagId(group->tagId);
  VNHostGroupExtension::setIsExpand(*group, !VNHostGroupExtension::isExpand(*group));
  _vm.updateTempPages();
  refreshView();
}

QCoro::Task<> GroupListWidget::_refreshView(GroupViewRefreshType type, QString tagId) {
  const QPointer<GroupListWidget> self(this);
  const std::shared_ptr<VNHostGroup> open = _groups.currentSubGroup();
  HostManagerVm* vm = &_vm;
  const QPointer<HostManagerVm> vmGuard(vm);
  co_await vm->refreshGroupList();
  if (!self || !vmGuard || !open) co_return;
  if (type == GroupViewRefreshType::delete_ && open->tagId == tagId) {
    if (auto all = _vm.findGroupItemModel(GroupItemType::all)) _selectGroupItem(*all);
    co_return;
  }
  std::shared_ptr<VNHostGroup> again = _hostMgr.getGroup(open->tagId);
  // Choosing flips the expansion; keep it as it was.
  std::shared_ptr<VNHostGroup> pick = again ? again : open;
  VNHostGroupExtension::setIsExpand(*pick, !VNHostGroupExtension::isExpand(*open));
  _selectSubGroup(pick);
}

QCoro::Task<> GroupListWidget::reorder(QList<std::shared_ptr<VNHostGroup>> siblings) {
  const std::optional<QList<TagOrderItem>> items = orderItems(siblings);
  if (!items) co_return;
  const QPointer<GroupListWidget> self(this);
  HostManagerVm* vm = &_vm;
  co_await orderGroups(*items);
  if (self && self->isVisible()) co_await vm->refreshGroupList();
}
