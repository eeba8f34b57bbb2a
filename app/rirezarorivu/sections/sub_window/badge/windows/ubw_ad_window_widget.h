#pragma once

#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include <memory>

#include "ubw_ad_window_model.h"

class PexaIconButton;
class PexaImage;

// The root of the ad pop-up: it sizes and places its window through UbwAdVM at start and shows
// the advertising engine's ad window page built from the start data (the bar "Do not remind for
// 7 days" and "Close ads"). Without an engine's view it shows the ad's picture at "picUrl" and a
// close mark: the close mark closes the ad, and a click on the picture is handed to the main
// window as an ad click before the ad closes. Only the first of them acts.
class UbwAdWindowWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwAdWindowWidget(QCborMap startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwAdWindowWidget() override;

  UbwAdVM& viewModel() { return *_vm; }
  PexaImage* picture() const { return _picture; }
  PexaIconButton* closeMark() const { return _close; }
  // The engine's page; none without an engine's view.
  QWidget* page() const { return _page; }
  // What the close mark and a click on the picture do.
  void closeAd();
  void clickAd();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<UbwAdVM> _vm;
  PexaImage* _picture = nullptr;
  PexaIconButton* _close = nullptr;
  QWidget* _page = nullptr;
  bool _closing = false;
};
