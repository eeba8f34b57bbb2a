#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "image/pexa_image_provider.h"

// The body of a large dialog that introduces a feature: a picture 336 high across the top (on
// 0xFFBAE8EE, covering it, its top corners rounded), then the title with a trailing element right
// after it on one line, and the description below. It keeps no record of having been shown.
class FeatureGuideWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaImageProvider image{QString()};
    QString title;
    // Placed right after the title (a link to the details, in use); taken over.
    QWidget* titleTrailing = nullptr;
    QString description;
  };

  static constexpr int kPictureHeight = 336;
  static constexpr QRgb kPictureBackground = 0xFFBAE8EE;

  explicit FeatureGuideWidget(Options options, QWidget* parent = nullptr);
  ~FeatureGuideWidget() override;

  // Shows the guide in a dialog 600 wide with Cancel and `confirmText` over `context`'s window:
  // true for the confirm button, false for Cancel, none when it was closed otherwise (a press on
  // the dimmed background). None at once when the window has no router to show it.
  static QCoro::Task<std::optional<bool>> showFutureDialog(QWidget* context, QString description,
                                                           PexaImageProvider image, QString confirmText,
                                                           QString title, QWidget* titleTrailing);

  // The picture once resolved; null while loading or when it failed.
  const QImage& picture() const { return _picture; }
  QRect pictureRect() const;
  // The title as it fits before the trailing element, and where it is drawn.
  QString shownTitle() const;
  QRect titleRect() const;
  QRect descriptionRect() const;
  // The description's lines as they are wrapped now.
  QStringList descriptionLines() const;

  // QWidget
  QSize sizeHint() const override;
  // Never lower than its content: a dialog too low scrolls it.
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> resolvePicture();
  void place();
  QFont titleFont() const;
  QFont descriptionFont() const;
  int titleRoom() const;
  // The description's lines for a text width, as text ranges.
  QList<std::pair<int, int>> wrap(int width) const;

  Options _options;
  QImage _picture;

  Q_DISABLE_COPY_MOVE(FeatureGuideWidget)
};
