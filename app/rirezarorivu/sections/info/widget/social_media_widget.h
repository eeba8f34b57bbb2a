#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class HoverColorIcon;

namespace vn::kit {
class KitAnimation;
class OverlayEntry;
}
namespace vn::toolkit {
class Timer;
}

// One network of the row, made once with the row.
struct SocialMediaDataItemModel {
  QString icon;
  QString hoverIcon;
  // The network; the pictures and the link's setting are named after it.
  QString name;
  QString link;
  // "" when the network has no QR bubble.
  QString qrImage;
  QString title;
  QString subtitle;
  // Finds the icon on screen for the bubble; none until the row is laid out.
  QPointer<HoverColorIcon> key;
  double iconWidth = 20;
};

// The five social networks at the foot of the account centre. At home, resting on an icon for
// 300 ms opens a bubble above it with the network's QR code; moving on replaces it, leaving it
// takes it away 300 ms later. Abroad the row lists other networks and has no bubble.
class SocialMediaWidget final : public QWidget {
  Q_OBJECT

 public:
  // `international`: the edition; the app-wide flag when not given.
  explicit SocialMediaWidget(QWidget* parent = nullptr);
  SocialMediaWidget(bool international, QWidget* parent);
  ~SocialMediaWidget() override;

  // The items of each edition, in their order. Links come from the installation's settings
  // ("[account_centre]", "<name>_link").
  static QList<SocialMediaDataItemModel> domesticItems();
  static QList<SocialMediaDataItemModel> internationalItems();
  // Where the bubble of an icon whose top-left corner lies at `iconTopLeft` goes: 60 to the left,
  // 184 up.
  static QPoint bubbleOrigin(QPoint iconTopLeft);

  const QList<SocialMediaDataItemModel>& items() const { return _items; }
  // The bubble now shown; none when hidden.
  QWidget* bubble() const;
  // The item whose bubble shows; none when hidden.
  const SocialMediaDataItemModel* bubbleItem() const;

  void showQrcodeView(const SocialMediaDataItemModel& item);
  void dismiss();

 private:
  void pointerEntered(int index);
  void pointerLeft();
  QWidget* buildBubble(QWidget* parent, const SocialMediaDataItemModel& item);
  QWidget* overlayContext() const;

  bool _international = false;
  QList<SocialMediaDataItemModel> _items;
  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  int _bubbleIndex = -1;
  QPoint _bubbleOrigin;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  // The bubble's fade-in.
  std::unique_ptr<vn::kit::KitAnimation> _fade;

  Q_DISABLE_COPY_MOVE(SocialMediaWidget)
};
