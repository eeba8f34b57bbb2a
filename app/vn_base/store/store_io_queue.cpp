#include "store_io_queue.h"

StoreIoQueue& StoreIoQueue::share() {
  static StoreIoQueue queue;
  return queue;
}

StoreIoQueue::StoreIoQueue() {
  // A single thread is what keeps the jobs in order; it never expires, so an open database stays
  // on the thread that opened it.
  _pool.setMaxThreadCount(1);
  _pool.setExpiryTimeout(-1);
}

void StoreIoQueue::waitForIdle() { _pool.waitForDone(); }
