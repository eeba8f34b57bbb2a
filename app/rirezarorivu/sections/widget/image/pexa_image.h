#pragma once

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "kit/box_fit.h"

// A picture that is either one of the app's assets or an online picture, chosen by the form of its
// address: "http" and "https" addresses are online (fetched through the engine's picture cache
// with the app's user agent, a loading indicator centred meanwhile), anything else names an asset.
// A picture that cannot be loaded shows the error placeholder: the owner's, else a `fill2` box with
// the unsupported-picture icon at 48 px in `text3`. Loading errors are not logged.
class PexaImage final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString url;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<vn::kit::BoxFit> fit;
    // Shown when the picture cannot be loaded; the image takes it over.
    QWidget* errorPlaceholder = nullptr;
    // Keep showing the previous picture while a changed address loads.
    bool gapless = false;
  };

  enum class Phase { loading, shown, failed };

  explicit PexaImage(Options options, QWidget* parent = nullptr);
  ~PexaImage() override;

  void setOptions(Options options);

  static bool isOnlineImage(const QString& url);
  // Has the cache fetch and keep an online picture, so that a later image of that address shows
  // at once; nothing for an asset.
  static void preload(const QString& url, const QWidget* context = nullptr);

  Phase phase() const { return _phase; }
  const QImage& picture() const { return _picture; }
  // What stands in for the picture now (the loading indicator or the error placeholder); none
  // while the picture shows.
  QWidget* standIn() const { return _standIn; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void load();
  QCoro::Task<> fetch(quint64 generation, QString url);
  void showPicture(QImage picture);
  void showError();
  void setStandIn(QWidget* standIn);
  void placeStandIn();

  Options _options;
  Phase _phase = Phase::loading;
  QImage _picture;
  quint64 _generation = 0;
  QPointer<QWidget> _standIn;
  QPointer<QWidget> _ownPlaceholder;

  Q_DISABLE_COPY_MOVE(PexaImage)
};
