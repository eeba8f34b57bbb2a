#include "store_damage_notice.h"

#include <utility>

namespace {

struct NoticeState {
  QStringList pending;
  std::function<void(const QStringList&)> presenter;
  bool presented = false;
};

NoticeState& state() {
  static NoticeState notice;
  return notice;
}

void presentIfDue() {
  NoticeState& notice = state();
  if (notice.presented || !notice.presenter || notice.pending.isEmpty()) return;
  notice.presented = true;
  const QStringList stores = std::exchange(notice.pending, {});
  notice.presenter(stores);
}

}  // namespace

void StoreDamageNotice::report(const QString& store) {
  NoticeState& notice = state();
  if (notice.presented) return;
  if (!notice.pending.contains(store)) notice.pending.append(store);
  presentIfDue();
}

void StoreDamageNotice::setPresenter(std::function<void(const QStringList& stores)> present) {
  state().presenter = std::move(present);
  presentIfDue();
}

QStringList StoreDamageNotice::pending() { return state().pending; }

void StoreDamageNotice::resetForTest() { state() = NoticeState(); }
