#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;
class VNHost;
class VNHostGroup;

// The kinds of group entry of the device page.
enum class GroupItemType { all, history, fastcode };

// The action of the group-selection analytics event for an entry of this type.
QString trackingLabel(GroupItemType type);

// The kinds of change after which the group column refreshes.
enum class GroupViewRefreshType { add, delete_, move, order, update };

// One group entry of the device page.
struct GroupItemModel {
  std::function<QString(const AppLocalizations& texts)> groupNameBuilder;
  QList<std::shared_ptr<VNHostGroup>> childGroups;
  QList<std::shared_ptr<VNHost>> hostList;
  std::optional<QString> iconName;
  GroupItemType groupItemType = GroupItemType::all;
  bool isExpand = false;

  QString groupNameText(const AppLocalizations& texts) const {
    return groupNameBuilder ? groupNameBuilder(texts) : QString();
  }
};

// The group column's expanded flag of a group, kept in its view state under "isExpand".
namespace VNHostGroupExtension {
bool isExpand(const VNHostGroup& group);
void setIsExpand(VNHostGroup& group, bool value);
// The lenient bool reading: a bool as it is, a number other than 0, "true", "yes" or a non-zero
// integer text; false for anything else.
bool lenientBool(const QVariant& value);
}  // namespace VNHostGroupExtension
