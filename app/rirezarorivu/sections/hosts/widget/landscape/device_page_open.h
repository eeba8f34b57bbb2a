#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include "group_item_model.h"

class QWidget;

// Ways other screens open the device page ("/device") in the main window. The page reads the data
// as its route arguments: "remoteid" selects All Devices and opens that host's detail (in the
// single-host view it shows that host), "setCurrentGroup" picks an entry by kind.
namespace DevicePageOpen {

// Switches the main destination to the device page with `data`; nothing when `context` is gone.
void open(QWidget* context, const QVariantMap& data = {});
// All Devices with the host of `remoteId` selected and its detail panel open.
void openHost(QWidget* context, const QString& remoteId);
// The entry of `type` (recent, all devices, partner IDs).
void openGroup(QWidget* context, GroupItemType type);

// The route data of openHost and openGroup.
QVariantMap hostData(const QString& remoteId);
QVariantMap groupData(GroupItemType type);

}  // namespace DevicePageOpen
