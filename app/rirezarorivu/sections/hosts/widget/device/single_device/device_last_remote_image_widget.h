#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

class PexaImage;
class VNHost;

// The picture layer of the desktop preview: the host's last remote screen picture covering the
// card (grey for an offline host, blurred unless a tile is hovered, darkened by a black veil), or
// without one the placeholder asset over a blue (online) or grey (offline) gradient. The online
// gradient runs from the look's strong blue (its pressed primary) to kOnlineTo: the feature tiles'
// white titles over it read at 4.5:1 also where the asset's pale bubbles lie.
class DeviceLastRemoteImageWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kBlurSigma = 1.6;
  static constexpr auto kPlaceholderAsset = "assets/images/wakeup_bg_logo.png";
  static constexpr QRgb kOnlineTo = 0xFF512DC9;
  static constexpr QRgb kOfflineFrom = 0xFF424347;
  static constexpr QRgb kOfflineTo = 0xFFA1A3AD;

  DeviceLastRemoteImageWidget(std::shared_ptr<VNHost> host, bool blur, bool hideWallpaper, QWidget* parent = nullptr);
  ~DeviceLastRemoteImageWidget() override;

  static bool onlineStyle(const VNHost& host);
  static bool hasBackgroundImage(const VNHost& host, bool hideWallpaper);

  bool isOnlineStyle() const { return _online; }
  bool isGrayImage() const { return !_online; }
  bool hasBackgroundImage() const { return _hasPicture; }
  bool isBlurred() const;
  // The black veil's opacity over a picture; 0 without one.
  double veilOpacity() const;
  // The picture's opacity (0.6 grey when offline, else 1); 0 without a picture.
  double pictureOpacity() const;
  // The online picture, while there is one.
  PexaImage* picture() const { return _picture; }

  void setBlur(bool blur);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class PictureEffect;
  class Veil;

  std::shared_ptr<VNHost> _host;
  bool _blur;
  bool _online;
  bool _hasPicture;
  PexaImage* _picture = nullptr;
  PictureEffect* _effect = nullptr;
  QWidget* _veil = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceLastRemoteImageWidget)
};
