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
#include "l10n.h"
#include "vn_host.h"
#include "vn_host_group.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kHoverColour = "rgba(0,0,0,0.05)";
constexpr auto kSelectedColour = "rgba(55,115,245,0.12)";

QString backgroundOf(bool hovered, bool selected) {
  if (hovered) return QString::fromLatin1(kHoverColour);
  if (selected) return QString::fromLatin1(kSelectedColour);
  return u"transparent"_s;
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
  row->addWidget(_count);
  paint();
}

void GroupSliverHeaderItem::paint() {
  setStyleSheet(u"#groupSliverHeaderItem { background: %1; border-radius: 6px; }"_s.arg(backgroundOf(_hovered, _selected)));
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
  const bool expanded = VNHostGroupExtension::isExpand(*_group);
  auto* arrow = makeLabel(showExpand ? (expanded ? u"▾"_s : u"▸"_s) : QString(), 14, this);
  arrow->setFixedWidth(22);
  row->addWidget(arrow);
  _name = makeLabel(_group->name, 14, this);
  _name->setObjectName(u"groupItemName"_s);
  _name->setToolTip(_group->name);
  row->addWidget(_name, 1);
  _count = makeLabel(QString::number(_group->remoteNum), 12, this);
  _count->setObjectName(u"groupItemCount"_s);
  row->addWidget(_count);
  paint();
}

void GroupListItem::paint() {
  setStyleSheet(u"#groupListItem { background: %1; border-radius: 6px; }"_s.arg(backgroundOf(_hovered, _selected)));
}

void GroupListItem::mouseReleaseEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) return;
  if (event->button() == Qt::LeftButton) Q_EMIT tapped();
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

std::function<bool()>& GroupListWidget::showEmptyGroupsHook() {
  static std::function<bool()> hook;
  return hook;
}

GroupListWidget::GroupListWidget(HostManagerVm& vm, GroupViewModel& groups, SelectGroup onSelectGroup,
                                 QWidget* parent)
    : QWidget(parent), _vm(vm), _groups(groups), _onSelectGroup(std::move(onSelectGroup)) {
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
  refreshView();
}

GroupListWidget::~GroupListWidget() = default;

void GroupListWidget::setBottomPadding(int padding) {
  if (_bottomPadding == padding) return;
  _bottomPadding = padding;
  _layout->setContentsMargins(8, 0, 8, padding);
}

QList<GroupSliverHeaderItem*> GroupListWidget::headers() const {
  return _content->findChildren<GroupSliverHeaderItem*>(Qt::FindDirectChildrenOnly);
}

QList<GroupListItem*> GroupListWidget::rows() const {
  return _content->findChildren<GroupListItem*>(Qt::FindDirectChildrenOnly);
}

void GroupListWidget::refreshView() {
  while (QLayoutItem* item = _rowsLayout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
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
    });
    _rowsLayout->addWidget(header);
    if (entry.isExpand && !entry.childGroups.isEmpty()) addGroups(entry.childGroups, 0, showEmpty);
  }
  _rowsLayout->addStretch(1);
}

void GroupListWidget::addGroups(const QList<std::shared_ptr<VNHostGroup>>& groups, int indent, bool showEmpty) {
  for (const std::shared_ptr<VNHostGroup>& group : groups) {
    if (!group) continue;
    if (!showEmpty && !group->remoteHosts()) continue;
    const QList<std::shared_ptr<VNHostGroup>> children = group->childGroups().value_or(QList<std::shared_ptr<VNHostGroup>>());
    bool showExpand = !children.isEmpty();
    if (showExpand && !showEmpty) {
      showExpand = std::any_of(children.begin(), children.end(), [](const auto& child) { return child && child->remoteNum > 0; });
    }
    auto* row = new GroupListItem(group, indent, group->tagId == _vm.selectedTagId(), showExpand, _content);
    connect(row, &GroupListItem::tapped, this, [this, group] { _selectSubGroup(group); });
    connect(row, &GroupListItem::secondaryTapped, this,
            [this, group](QPoint at) { Q_EMIT manageMenuRequested(std::nullopt, group, at); });
    _rowsLayout->addWidget(row);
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
