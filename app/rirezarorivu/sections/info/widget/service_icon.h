#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

// The 32 by 32 badge of a service plan: an address from the back end (an SVG or a raster picture
// on the web) or an asset ("assets:///images/..."). While a web picture loads, and whenever it
// cannot be shown (unreachable, larger than kMaxNetworkBytes, not decodable), the built-in
// unknown-service picture shows. SVGs are drawn by the SVG renderer, which runs no script.
class ServiceIcon final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString icon = {};
    std::function<void()> onTap = {};
    Qt::CursorShape cursor = Qt::PointingHandCursor;
  };
  enum class Kind { builtIn, networkSvg, networkRaster, assetSvg, assetRaster };
  enum class Phase { loading, shown, fallback };

  explicit ServiceIcon(Options options, QWidget* parent = nullptr);
  ~ServiceIcon() override;

  void setIcon(const QString& icon);
  Kind kind() const { return _kind; }
  Phase phase() const { return _phase; }
  // The picture now drawn is the built-in one.
  bool showsBuiltIn() const { return _showsBuiltIn; }

  static constexpr qint64 kMaxNetworkBytes = 512 * 1024;
  static constexpr int kSize = 32;
  static QString builtInAsset();

  QSize sizeHint() const override { return {kSize, kSize}; }

 Q_SIGNALS:
  // The picture settled: shown, or the built-in one after a failure.
  void settled();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void load();
  void showBuiltIn(Phase phase);
  bool showBytes(const QByteArray& bytes, bool svg);
  QCoro::Task<> fetch(quint64 generation, QUrl url, bool svg);

  Options _options;
  Kind _kind = Kind::builtIn;
  Phase _phase = Phase::loading;
  bool _showsBuiltIn = true;
  QSvgRenderer _svg;
  QImage _image;
  quint64 _generation = 0;
};
