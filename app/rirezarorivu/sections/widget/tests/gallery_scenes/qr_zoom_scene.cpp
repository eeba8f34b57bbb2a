// The QR code zoom viewer: a code in its panel with the hover trigger, and the enlarged code open
// over the panel.

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include "gallery_scene.h"
#include "image/image_refresh_widget.h"
#include "media_scenes_support.h"
#include "overlay/kit_overlay.h"
#include "qr_code/qr_code_zoom_viewer.h"

// Writes a sample code to the temporary folder, shows it small in a panel, and opens its
// enlargement as soon as the event loop runs. The overlay host is installed on the stage first,
// ahead of the viewer that opens an overlay.
VN_GALLERY_SCENE(qr_zoom, "QrCodeZoomViewer with its enlarged code open over the panel") {
  vn::kit::KitOverlay::install(ctx.stage());
  const QString path = QDir::temp().filePath(QStringLiteral("kit-gallery-zoom-code.png"));
  writeSampleCode(path);
  auto* panel = new QWidget(ctx.stage());
  panel->setGeometry(20, 20, ctx.stage()->width() - 40, ctx.stage()->height() - 40);
  auto* viewer = new QrCodeZoomViewer(
      {.child = new ImageRefreshWidget({.imagePath = path, .width = 120, .height = 120}),
       .qrBuilder = [path](QWidget* parent,
                           double edge) -> QWidget* {
         // The enlarged picture reads the same file again at the edge length the viewer asks for,
         // instead of scaling up the small one.
         return new ImageRefreshWidget({.imagePath = path, .width = edge, .height = edge}, parent);
       },
       .initialSize = 360,
       .zoomPadding = 8,
       .coverKey = panel,
       .hoverZoomEnabled = true},
      panel);
  viewer->setGeometry(24, 24, 120, 120);
  ctx.name(panel, QStringLiteral("panel"));
  // Put off to the event loop, so the scene is complete before the overlay opens. With the viewer
  // as context, the call is dropped if the viewer is destroyed first.
  QTimer::singleShot(0, viewer, [&ctx, viewer] {
    viewer->openZoomOverlay();
    if (QWidget* overlay = viewer->overlayWidget()) ctx.name(overlay, QStringLiteral("overlay"));
    ctx.log(viewer->isOpen() ? QStringLiteral("open %1").arg(viewer->displaySize()) : QStringLiteral("closed"));
  });
}
