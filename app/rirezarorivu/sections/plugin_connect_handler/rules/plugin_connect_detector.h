#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "system_type.h"

class VNHost;

// The saved sign-in facts of a host, read by remote id from the main window's host store.
class HostLoginFacts {
 public:
  virtual ~HostLoginFacts() = default;
  virtual QCoro::Task<qint64> visitType(QString remoteId) = 0;
  virtual QCoro::Task<bool> isRememberPwd(QString remoteId) = 0;
  virtual QCoro::Task<QString> sysName(QString remoteId) = 0;
  virtual QCoro::Task<QString> sysPassword(QString remoteId) = 0;
  virtual QCoro::Task<QString> visitPwd(QString remoteId) = 0;
  virtual QCoro::Task<QString> creditPwd(QString remoteId) = 0;
  // The USB-over-IP helper keeps its own login data and loosens the saved-kind checks.
  virtual bool isUsbIpHelperMode() = 0;
  virtual QString usbIpCreditPwd() = 0;
};

// Which login kinds a host offers before a feature starts, which one the connect screen starts
// with, and whether the saved credentials log in without asking. Side-effect free apart from the
// store reads.
class PluginConnectDetector final {
 public:
  PluginConnectDetector() = delete;

  // Login-kind bits of the host record's status code.
  static constexpr qint64 kVisitPwdBit = 0x08;
  static constexpr qint64 kSysAccPwdBit = 0x10;
  static constexpr qint64 kNoPwdBit = 0x40;
  static constexpr qint64 kCreditPwdBit = 0x20000;

  static bool isSupportLoginType(const VNHost& host, HostLoginType type);
  // 1 system account, 2 visit password, 4 remote-access authorisation; 2 without a host and when
  // the saved kind cannot be read.
  static QCoro::Task<qint64> getVisitType(std::shared_ptr<const VNHost> host);
  // A failing store read fails the task.
  static QCoro::Task<bool> canAutoLogin(std::shared_ptr<const VNHost> host);
  static HostLoginType resolvePasswordTabLoginType(const VNHost* host, HostLoginType type);

  // nullptr puts back the main window's host store.
  static void installFacts(std::shared_ptr<HostLoginFacts> facts);
  static HostLoginFacts& facts();
};
