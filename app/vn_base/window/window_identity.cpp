/*
 * Keeps one entry per started window and answers from it what kind a window is and whose it is.
 * Start data is reduced to a root type, which is stored with the creator's id; the kind is worked
 * out from that text at each query and is not stored. Window 0 has no entry and is handled by its
 * id alone.
 */
#include "window_identity.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

WindowIdentity& WindowIdentity::share() {
  static WindowIdentity identity;
  return identity;
}

void WindowIdentity::assign(qint64 windowId, const QString& rootType, qint64 creatorId) {
  // Keeps 0 and negative ids out of the table, so no entry can stand for the main engine or a
  // placeholder such as -1.
  if (windowId <= 0) return;
  // Assigning a known id again replaces both its root type and its creator.
  _windows.insert(windowId, Entry{rootType, creatorId});
}

QString WindowIdentity::rootTypeOfStartData(const QString& startJson) {
  const QJsonDocument document = QJsonDocument::fromJson(startJson.toUtf8());
  // A number under "rootType", as in {"rootType":5}, counts as no root type; the window is still
  // recorded and gets the kind `other`.
  const QJsonValue rootType = document.isObject() ? document.object().value(u"rootType"_s) : QJsonValue();
  return rootType.isString() ? rootType.toString() : QString();
}

void WindowIdentity::assignFromStartData(qint64 windowId, const QString& startJson,
                                         qint64 creatorId) {
  assign(windowId, rootTypeOfStartData(startJson), creatorId);
}

void WindowIdentity::forget(qint64 windowId) { _windows.remove(windowId); }

void WindowIdentity::clear() { _windows.clear(); }

QString WindowIdentity::rootType(qint64 windowId) const {
  return _windows.value(windowId).rootType;
}

WindowKind WindowIdentity::kind(qint64 windowId) const {
  if (windowId == 0) return WindowKind::main;
  const auto it = _windows.constFind(windowId);
  // Without an entry the kind is `unknown`; an entry with an unlisted or empty root type gives
  // `other`.
  if (it == _windows.constEnd()) return WindowKind::unknown;
  return kindOfRootType(it->rootType);
}

bool WindowIdentity::isCreatedBy(qint64 windowId, qint64 creatorId) const {
  const auto it = _windows.constFind(windowId);
  return it != _windows.constEnd() && it->creatorId == creatorId;
}

// Ownership reaches one step down and not back up: if 5 started 9, owns(5, 9) is true and owns(9,
// 5) is false. A window started by 9 belongs to 9, not to 5.
bool WindowIdentity::owns(qint64 senderId, qint64 windowId) const {
  if (senderId == 0) return true;
  if (senderId < 0 || windowId <= 0) return false;
  return windowId == senderId || isCreatedBy(windowId, senderId);
}

WindowKind WindowIdentity::kindOfRootType(const QString& rootType) {
  if (rootType == u"remote"_s) return WindowKind::session;
  if (rootType == u"aiConversationList"_s) return WindowKind::assistant;
  if (rootType == u"webLogin"_s) return WindowKind::signIn;
  static const QStringList notices = {
      u"willConnect"_s, u"willConnectByWinUser"_s, u"sensitiveProcessAlert"_s,
      u"deviceListControl"_s, u"controlView"_s, u"attachView"_s, u"circleFloatView"_s,
      u"advertising"_s, u"homeRightAd"_s, u"creditApply"_s, u"cloudDiskInstallView"_s,
      u"cloudDiskControlledView"_s};
  if (rootType.startsWith(u"badge"_s) || notices.contains(rootType)) return WindowKind::notice;
  return WindowKind::other;
}

QString WindowIdentity::kindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::main: return u"main"_s;
    case WindowKind::session: return u"session"_s;
    case WindowKind::assistant: return u"assistant"_s;
    case WindowKind::notice: return u"notice"_s;
    case WindowKind::signIn: return u"sign-in"_s;
    case WindowKind::other: return u"other"_s;
    case WindowKind::unknown: break;
  }
  return u"unknown"_s;
}
