#pragma once

// Told by VNUpgradeMgr when a check found a published version.
class IUpgradeMgrStateListener {
 public:
  virtual ~IUpgradeMgrStateListener() = default;
  virtual void upgradeInfoModify(bool hasNewVersion) = 0;
};
