#pragma once

#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include <memory>

#include "ubw_ad_window_model.h"

class PexaIconButton;
class PexaImage;

// The least root of the ad pop-up until the advertising view lands: the ad's picture at "picUrl"
// filling the window and a close mark. It sizes and places its window through UbwAdVM at start;
// the close mark closes the ad, and a click on the picture is handed to the main window as an ad
// click before the ad closes. Only the first of them acts.
class UbwAdWindowWidget final : public QWidget {
  Q_OBJECT

 public:
  UbwAdWindowWidget(QCborMap startData, qint64 windowId, QWidget* parent = nullptr);
  ~UbwAdWindowWidget() override;

  UbwAdVM& viewModel() { return *_vm; }
  PexaImage* picture() const { return _picture; }
  PexaIconButton* closeMark() const { return _close; }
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
  bool _closing = false;
};
