#pragma once

#include <QtCore/QtGlobal>

// Which engine sent the window message being handled. The hub stamps the sender's window id on
// every message, so an engine cannot pose as another; the main engine's own dispatches count as
// window 0. A handler must read the sender before its first wait: the value belongs to the
// message only while its handler runs up to its first suspension (handlers start eagerly).
qint64 currentWindowMessageSender();

// Sets the sender for the dispatch started inside its lifetime and puts the previous one back,
// so a handler that dispatches locally does not change what an outer handler read.
class WindowMessageSenderScope final {
 public:
  explicit WindowMessageSenderScope(qint64 senderWindowId);
  ~WindowMessageSenderScope();
  Q_DISABLE_COPY_MOVE(WindowMessageSenderScope)

 private:
  qint64 _previous;
};

// Whether a sender may receive what only session windows need (stored passwords, verification
// codes): the main engine itself, or a sub-window the main window started with root type "remote".
bool isSessionWindowSender(qint64 senderWindowId);
