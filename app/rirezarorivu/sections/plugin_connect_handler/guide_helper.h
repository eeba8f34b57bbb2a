#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The first-use guide flags in the app preferences. A stored true means the guide has been done;
// false or nothing means it is due. A failure never shows a guide: checks answer false then.
class GuideHelper final {
 public:
  GuideHelper() = delete;

  static QString installGuideKey() { return QStringLiteral("needInstallGuideBindKey"); }

  // The install guide is due only when neither the app preferences nor the platform store hold
  // true.
  static QCoro::Task<bool> checkNeedInstallGuide();
  static QCoro::Task<> setNeedInstallGuide(bool enable);
  // The remote-desktop and remote-file guides are never due; setting them marks the install
  // guide, whose key they share.
  static QCoro::Task<bool> checkNeedRemoteDesktopGuide() { co_return false; }
  static QCoro::Task<bool> checkNeedRemoteFileGuide() { co_return false; }
  static QCoro::Task<> setNeedRemoteDesktopGuide(bool enable);
  static QCoro::Task<> setNeedRemoteFileGuide(bool enable);
  // An empty key is never due and stores nothing.
  static QCoro::Task<bool> checkNeedCustomGuide(QString key);
  static QCoro::Task<> setNeedCustomGuide(bool enable, QString key);
};
