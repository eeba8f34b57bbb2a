#include "active_transfer_queue.h"

#include <QtCore/QPointer>

#include "sub_window_quit_utils.h"
#include "transfer_queue.h"

namespace {

// Engine-wide: a window engine has one such queue at a time, and engines share nothing.
QPointer<TransferQueue>& activeQueue() {
  static QPointer<TransferQueue> queue;
  return queue;
}

}  // namespace

TransferQueue* activeTransferQueue() { return activeQueue().data(); }

void setActiveTransferQueue(TransferQueue* queue) { activeQueue() = queue; }

void clearActiveTransferQueue(const TransferQueue* queue) {
  if (activeQueue().data() == queue) activeQueue() = nullptr;
}

bool isActiveFileTransferring() {
  const TransferQueue* queue = activeTransferQueue();
  if (queue == nullptr) return false;
  const FileTransferItem::Ptr current = queue->currentTransferItem();
  return current && current->transferState == FileTransferState::transferring;
}

void installFileTransferringHook() { SubWindowQuitUtils::services().isFileTransferring = &isActiveFileTransferring; }
