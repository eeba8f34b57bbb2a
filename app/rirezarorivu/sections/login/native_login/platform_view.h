#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

// Native platform views of the phone maker's own system. That system is not this one: every view
// is an empty transparent box and `onCreated` is never called, so no native message arrives.
class PlatformView final {
 public:
  PlatformView() = delete;

  static QWidget* createOhosView(const QString& viewType, std::function<void(int viewId)> onCreated,
                                 QWidget* parent);
};
