#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "ad/general_ad_widget.h"
class HardwareAdViewModel;
class QVBoxLayout;

// The text ad above the device list. It loads once after its first frame unless an ad is cached
// or the user closed it; a closed ad takes no space until the next account.
class HardwareListTopAdWidget final : public QWidget {
  Q_OBJECT

 public:
  HardwareListTopAdWidget(QString position, QMargins margin, bool alwaysShowClose, HardwareAdViewModel* ads,
                          QWidget* parent = nullptr);
  GeneralAdWidget* adView() const { return _adView; }

 private:
  void _rebuild();

  QString _position;
  QMargins _margin;
  bool _alwaysShowClose = false;
  QPointer<HardwareAdViewModel> _ads;
  QVBoxLayout* _layout = nullptr;
  QPointer<GeneralAdWidget> _adView;

  Q_DISABLE_COPY_MOVE(HardwareListTopAdWidget)
};
