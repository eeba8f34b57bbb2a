#include "window_message_sender.h"

#include "window_identity.h"

namespace {

qint64 g_sender = 0;

}  // namespace

qint64 currentWindowMessageSender() { return g_sender; }

WindowMessageSenderScope::WindowMessageSenderScope(qint64 senderWindowId) : _previous(g_sender) {
  g_sender = senderWindowId;
}

WindowMessageSenderScope::~WindowMessageSenderScope() { g_sender = _previous; }

bool isSessionWindowSender(qint64 senderWindowId) {
  if (senderWindowId == 0) return true;
  if (senderWindowId < 0) return false;
  // The kind the main window gave the window when it started it, never a registry entry: any
  // window can write an entry.
  return WindowIdentity::share().kind(senderWindowId) == WindowKind::session;
}
