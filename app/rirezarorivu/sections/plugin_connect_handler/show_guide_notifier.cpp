#include "show_guide_notifier.h"

#include <QtCore/QPointer>

#include <memory>

#include <qcoro/qcorotask.h>

#include "guide_helper.h"

ShowGuideNotifier::ShowGuideNotifier(QObject* parent) : QObject(parent) {
  // The check answers false on its own failures, so the task never throws.
  [](QPointer<ShowGuideNotifier> self) -> QCoro::Task<> {
    QCoro::Task<bool> checking = GuideHelper::checkNeedFirstInstallGuide();
    const bool due = co_await std::move(checking);
    if (self) self->applyCheck(due);
  }(QPointer<ShowGuideNotifier>(this));
}

void ShowGuideNotifier::applyCheck(bool due) {
  // A guide opened before the first answer came in stays done.
  if (_cleared) due = false;
  _checked = true;
  _needInstallGuide = due;
  Q_EMIT changed();
}

void ShowGuideNotifier::setNeedInstallGuide() {
  _cleared = true;
  _needInstallGuide = false;
  Q_EMIT changed();
}

void ShowGuideNotifier::whenChecked(QObject* context, std::function<void(bool due)> action) {
  if (_checked) {
    action(_needInstallGuide);
    return;
  }
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(this, &ShowGuideNotifier::changed, context, [this, connection, action = std::move(action)] {
    if (!_checked) return;
    disconnect(*connection);
    action(_needInstallGuide);
  });
}
