#pragma once

#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

#include "fs_model.h"

class QWidget;
class VNHost;

// What the add-device page and its handler reach outside themselves. The defaults are the real
// owners; tests replace what they watch.
class AddDeviceServices {
 public:
  virtual ~AddDeviceServices() = default;

  // VNHostMgr.addFastCode: the added host, none when the answer carried none; a refusal throws.
  virtual QCoro::Task<std::shared_ptr<VNHost>> addFastCode(QString fastCode, QString memo);
  // ExtensionHomeFcHistoryViewModel.setVerifyCode.
  virtual void setVerifyCode(const QString& fastCode, const QString& checkCode);
  // HostStoreManager.setVisitCode.
  virtual void setVisitCode(const QString& fastCode, const QString& checkCode);
  // LocalMgr.updataLocFastCode with addToDeviceList, not awaited.
  virtual void recordAdded(const FsModel& model);
  virtual void toast(QWidget* context, const QString& text);
  // A toast on the app's root window, which outlives the page.
  virtual void rootToast(QWidget* context, const QString& text);
  virtual void closePage(QWidget* context);
  // The device list in list view, on the partner-ID group.
  virtual void showFastcodeGroup(QWidget* context);
  // TrackLog's "导航_首页" / "首页_识别码连接_加入设备列表" event with `value`.
  virtual void track(const QString& value);

  static AddDeviceServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<AddDeviceServices> services);
};
