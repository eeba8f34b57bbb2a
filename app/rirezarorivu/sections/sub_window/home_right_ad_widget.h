#pragma once

#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include <memory>

#include "multi_window.h"

class QLabel;

// Root of homeRightAd: the ad window beside the home page. It answers
// "GetHomeRightAdWindowInfo" with the ad it shows.
class HomeRightAdWidget final : public QWidget {
  Q_OBJECT

 public:
  HomeRightAdWidget(QCborMap argument, vn::toolkit::WindowController* windowController,
                    QWidget* parent = nullptr);
  ~HomeRightAdWidget() override;

  QCborMap currentAdData() const { return _currentAdData; }
  // The answer to the request for the next ad: a map becomes the shown ad, keeping the window's
  // key code; anything else changes nothing.
  void onNextAdAnswer(const QCborValue& answer);

 private:
  QCborMap _currentAdData;
  std::unique_ptr<vn::toolkit::WindowController> _controller;
  QLabel* _view = nullptr;

  Q_DISABLE_COPY_MOVE(HomeRightAdWidget)
};
