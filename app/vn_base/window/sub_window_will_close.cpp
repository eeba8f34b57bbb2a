/*
 * Registers a "closeWindow" listener for the widget's lifetime; constructor and destructor use the
 * same _targetId, so exactly this registration is removed.
 */
#include "sub_window_will_close.h"

#include <QtWidgets/QVBoxLayout>

#include "app_sub_windows_listener_manager.h"

using namespace Qt::Literals::StringLiterals;

// Without a target id, the child's address in decimal serves as one, which differs between
// children alive at once.
SubWindowWillClose::SubWindowWillClose(QWidget* child, std::function<void()> onWillClose,
                                       std::optional<QString> targetId, QWidget* parent)
    : QWidget(parent),
      _targetId(targetId.value_or(QString::number(reinterpret_cast<quintptr>(child)))) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child != nullptr) layout->addWidget(child);
  AppSubWindowsListenerManager::share().addMethodListener(
      u"closeWindow"_s,
      syncWindowMethod([onWillClose = std::move(onWillClose)](const QCborMap&) {
        // The answer is null and is given as soon as the callback returns; an empty callback still
        // intercepts the close.
        if (onWillClose) onWillClose();
        return QCborValue(QCborValue::Null);
      }),
      _targetId, true);
}

SubWindowWillClose::~SubWindowWillClose() {
  AppSubWindowsListenerManager::share().removeMethodListener(u"closeWindow"_s, _targetId);
}
