#pragma once

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

namespace vn::kit {
class KitInteraction;
}

// A social network's picture that opens the maker's page there: a grey picture at rest, the
// network's colours under the pointer (a white variant of "douyin" in the dark mode), and a tap
// that keeps the coloured picture for a moment before the browser opens. Owners find the icon on
// screen through the widget itself.
class HoverColorIcon final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The page to open.
    QString url;
    // The network ("douyin", "weibo", ...).
    QString name;
    // Asset paths ("assets/images/social_media/douyin.png").
    QString normalPicture;
    QString hoverPicture;
    double pictureWidth = 20;
    std::function<void(QEvent*)> onEnter;
    std::function<void(QEvent*)> onExit;
  };

  // The picture of "douyin" under the pointer in the dark mode.
  static QString darkDouyinHoverPicture();

  explicit HoverColorIcon(Options options, QWidget* parent = nullptr);
  ~HoverColorIcon() override;

  bool isActive() const { return _active; }
  // The asset shown now.
  QString pictureShown() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void setActive(bool active);
  void tapped();
  // The picture of `asset`, read once; a null image when the file is missing or unreadable.
  const QImage& picture(const QString& asset);

  Options _options;
  bool _active = false;
  vn::kit::KitInteraction* _interaction = nullptr;
  QHash<QString, QImage> _pictures;

  Q_DISABLE_COPY_MOVE(HoverColorIcon)
};
