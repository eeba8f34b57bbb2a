#pragma once

#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include <memory>

#include "multi_window.h"

class QLabel;

// Root of homeRightAd: the ad window beside the home page, showing the advertising engine's ad
// window page built from its arguments. It answers "GetHomeRightAdWindowInfo" with the arguments
// of the ad it shows; after a click it asks the main window for the position's next ad, which
// becomes its arguments.
class HomeRightAdWidget final : public QWidget {
  Q_OBJECT

 public:
  HomeRightAdWidget(QCborMap argument, vn::toolkit::WindowController* windowController,
                    QWidget* parent = nullptr);
  ~HomeRightAdWidget() override;

  QCborMap currentAdData() const { return _currentAdData; }
  // The answer to the request for the next ad: a map (the ad's JSON) becomes the shown ad under
  // the window's key code; anything else changes nothing.
  void onNextAdAnswer(const QCborValue& answer);
  // The engine's page; none without an engine's view.
  QWidget* page() const { return _page; }

 private:
  QCborMap _currentAdData;
  std::unique_ptr<vn::toolkit::WindowController> _controller;
  QLabel* _view = nullptr;
  QWidget* _page = nullptr;

  void showPage();
  void askNextAd();

  Q_DISABLE_COPY_MOVE(HomeRightAdWidget)
};
