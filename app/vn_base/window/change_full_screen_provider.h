#pragma once

#include <QtCore/QObject>

// Whether the session window is in full screen; its screens read and set it.
class ChangeFullScreenProvider final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isFullScreen() const { return _isFullScreen; }
  void setIsFullScreen(bool isFullScreen);

 Q_SIGNALS:
  void changed();

 private:
  bool _isFullScreen = false;
};
