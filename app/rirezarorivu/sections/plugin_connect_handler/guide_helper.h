#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// The first-use guide flags in the app preferences, from any engine (a sub-window's reads and
// writes travel to the main window). A stored true means the guide has been done; false or
// nothing means it is due. A failure never shows a guide: checks answer false then, with one
// exception named below.
class GuideHelper final {
 public:
  GuideHelper() = delete;

  static QString installGuideKey() { return QStringLiteral("needInstallGuideBindKey"); }
  static QString switchLoginPageKey() { return QStringLiteral("needSwitchLoginPageKey"); }

  // The install guide is due only when neither the app preferences nor the platform store hold
  // true. A platform store that cannot be read counts as not holding true.
  static QCoro::Task<bool> checkNeedFirstInstallGuide();
  static QCoro::Task<> setNeedInstallGuide(bool enable);
  // The first start goes to the sign-in page while the install guide is due and no sign-in page
  // has been shown yet; a sign-in page records that it has been.
  static QCoro::Task<bool> checkNeedSwitchLoginPage();
  static QCoro::Task<> setNeedSwitchLoginPage();
  // The remote-desktop and remote-file guides are never due; setting them marks the install
  // guide, whose key they share.
  static QCoro::Task<bool> checkNeedRemoteDesktopGuide() { co_return false; }
  static QCoro::Task<bool> checkNeedRemoteFileGuide() { co_return false; }
  static QCoro::Task<> setNeedRemoteDesktopGuide(bool enable);
  static QCoro::Task<> setNeedRemoteFileGuide(bool enable);
  // An empty key is never due and stores nothing.
  static QCoro::Task<bool> checkNeedCustomGuide(QString key);
  static QCoro::Task<> setNeedCustomGuide(bool enable, QString key);

  // The after-install guide chain, one run at a time: a second call waits for the first.
  static QCoro::Task<> installGuide(QWidget* context);
  // The chain's steps owned by the guide pages and the beta invitation, which fill them in: whether
  // the first-install guide was due and is shown now (none: never), and the watch for a beta
  // invitation (none: nothing). Empty functions put the defaults back.
  static void setInstallGuideSteps(std::function<QCoro::Task<bool>(QWidget*)> checkNeedShowLoginGuide,
                                   std::function<void()> checkBetaInvite);
};
