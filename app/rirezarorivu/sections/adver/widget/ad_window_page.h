#pragma once

#include <QtWidgets/QWidget>

#include "ad/ad_engine.h"

class CloseIconBtn;
class PexaCheckbox;
class PexaImage;
class QLabel;

// The whole page of an ad window, built from the window's start arguments: the picture with the
// close button 14 from the top and 8 from the right beside the home page ("homeRightAd"), or, in
// a pop-up, the bar "Do not remind for 7 days" and "Close ads" 8 from the top and the right.
// A tap hands the click to the main window (which opens and counts it) or, when the ad needs an
// account and nobody is signed in, asks the main window for the sign-in; the close sets the
// position's seven-day deadline when the box is ticked, then closes the window.
class AdWindowPage final : public QWidget {
  Q_OBJECT

 public:
  explicit AdWindowPage(AdWidget::Options options, QWidget* parent = nullptr);
  ~AdWindowPage() override;

  const AdvertisementInfo& ad() const { return _ad; }
  bool isHomeRightAd() const { return _homeRight; }
  // The right window's style or the pop-up's, by the window's root type.
  const AdStyleModel& style() const { return _style; }
  bool noRemind() const { return _noRemind; }
  Q_INVOKABLE void setNoRemind(bool noRemind);
  void handleClick();
  Q_INVOKABLE void handleClose();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void initData();
  void placeChildren();

  AdWidget::Options _options;
  std::shared_ptr<AdWidgetController> _controller;
  AdvertisementInfo _ad;
  bool _homeRight = false;
  AdStyleModel _style = AdStyleModel::getSubWindowStyle();
  bool _noRemind = false;
  bool _closing = false;
  PexaImage* _picture = nullptr;
  CloseIconBtn* _close = nullptr;
  QWidget* _bar = nullptr;
  PexaCheckbox* _remind = nullptr;
  QLabel* _closeLink = nullptr;

  Q_DISABLE_COPY_MOVE(AdWindowPage)
};
