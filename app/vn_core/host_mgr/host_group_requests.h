#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>

#include "host_request.h"

// One entry of a group reordering.
struct TagOrderItem {
  qint64 tagId = 0;
  qint64 orderId = 0;
  QCborMap toJson() const;
};

class AddGroupRequest final : public HostRequest {
 public:
  AddGroupRequest(const QString& name, qint64 parentId);
};

class UpdateGroupRequest final : public HostRequest {
 public:
  UpdateGroupRequest(const QString& tagId, const QString& name);
};

class DeleteGroupRequest final : public HostRequest {
 public:
  explicit DeleteGroupRequest(const QString& tagId);
};

class OrderGroupsRequest final : public HostRequest {
 public:
  explicit OrderGroupsRequest(const QList<TagOrderItem>& entries);
};

class RemoteGroupRequest final : public HostRequest {
 public:
  RemoteGroupRequest(qint64 remoteId, const QList<qint64>& tagIds);
};

// Mobile grants and authorised devices.

class AddMobRemotesGrantRequest final : public HostRequest {
 public:
  explicit AddMobRemotesGrantRequest(const QString& remoteId);
};

class DelMobRemotesGrantRequest final : public HostRequest {
 public:
  explicit DelMobRemotesGrantRequest(const QString& remoteId);
};

class SwitchMobRemotesGrantRequest final : public HostRequest {
 public:
  SwitchMobRemotesGrantRequest(const QString& exRemote, const QString& targetRemote);
};

class CreditDeleteDeviceRequest final : public HostRequest {
 public:
  // The list form removes every device of `clientId`; the other one device by its path.
  CreditDeleteDeviceRequest(const QString& clientId, bool listForm);
};
