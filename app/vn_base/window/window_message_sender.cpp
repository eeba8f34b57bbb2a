#include "window_message_sender.h"

#include <QtCore/QString>

#include "app_main_window_manager.h"

using namespace Qt::Literals::StringLiterals;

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
  const QString sender = QString::number(senderWindowId);
  for (const auto& model : AppMainWindowManager::share().entries()) {
    if (model->windowId == sender && model->rootType == u"remote"_s) return true;
  }
  return false;
}
