/*
 * Builds the route arguments that the device page understands and passes them to
 * NavigatorNotifier::changeTab(); openHost() and openGroup() are just hostData() and groupData()
 * followed by open().
 */
#include "device_page_open.h"

#include "destination_handler_type.h"
#include "navigator_notifier.h"

using namespace Qt::Literals::StringLiterals;

namespace DevicePageOpen {

void open(QWidget* context, const QVariantMap& data) {
  NavigatorNotifier::changeTab(context, DestinationHandlerType::device, data);
}

QVariantMap hostData(const QString& remoteId) { return {{u"remoteid"_s, remoteId}}; }

QVariantMap groupData(GroupItemType type) {
  switch (type) {
    case GroupItemType::all:
      return {{u"setCurrentGroup"_s, u"all"_s}};
    case GroupItemType::history:
      return {{u"setCurrentGroup"_s, u"history"_s}};
    case GroupItemType::fastcode:
      return {{u"setCurrentGroup"_s, u"fastcode"_s}};
  }
  // Reached for a type not listed above; openGroup() then changes the tab without naming a group.
  return {};
}

void openHost(QWidget* context, const QString& remoteId) { open(context, hostData(remoteId)); }

void openGroup(QWidget* context, GroupItemType type) { open(context, groupData(type)); }

}  // namespace DevicePageOpen
