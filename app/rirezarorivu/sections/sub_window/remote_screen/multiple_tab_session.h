#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QtGlobal>

#include <qcoro/qcorotask.h>

// What the tab controller asks of a tab's session view model. The view model lives in a library
// that builds on this one, so it registers itself through this interface.
class MultipleTabSession {
 public:
  virtual ~MultipleTabSession() = default;

  // The controlled device's facts for the assistant window.
  virtual QCoro::Task<QCborMap> getControlledDeviceInfo() = 0;
  // Opens the remote task manager; answers an empty map.
  virtual QCoro::Task<QCborMap> launchTaskManager() = 0;
  // The session level of a key: its own hot keys, then remapping and sending to the remote.
  virtual void sendKeyboardEventToSession(qint64 keyCode, bool isDown) = 0;
  virtual void setCanCheckCombinationsKey(bool on) = 0;
  // The hot-key tables changed; the session's menus show hot-key labels.
  virtual void onHotKeyListChanged() = 0;
};
