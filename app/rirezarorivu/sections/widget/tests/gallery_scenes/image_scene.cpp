// Pictures: an asset, one that cannot be loaded (the error placeholder), and a picture file on
// disk shown by the refreshing picture.

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QGridLayout>

#include "gallery_scene.h"
#include "image/image_refresh_widget.h"
#include "image/pexa_image.h"
#include "media_scenes_support.h"

// Shows three pictures of 160 by 160 side by side: an asset, an asset path with nothing behind it,
// and a sample code freshly written to the temporary folder. The first two go through PexaImage,
// the third through ImageRefreshWidget, which reads the file itself.
VN_GALLERY_SCENE(image, "PexaImage of an asset and of a missing one, ImageRefreshWidget of a file") {
  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setSpacing(24);
  auto* asset = new PexaImage({.url = QStringLiteral("assets/images/img_device_configuring.png"), .width = 160, .height = 160});
  asset->setFixedSize(160, 160);
  ctx.name(asset, QStringLiteral("asset"));
  grid->addWidget(asset, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  auto* missing = new PexaImage({.url = QStringLiteral("assets/images/not_there.png"), .width = 160, .height = 160});
  missing->setFixedSize(160, 160);
  ctx.name(missing, QStringLiteral("missing"));
  grid->addWidget(missing, 0, 1, Qt::AlignLeft | Qt::AlignTop);
  const QString path = QDir::temp().filePath(QStringLiteral("kit-gallery-code.png"));
  // Written before the widget is made: a file that is missing at the start would give an empty box
  // and no watch.
  writeSampleCode(path);
  auto* code = new ImageRefreshWidget({.imagePath = path, .width = 160, .height = 160});
  code->setFixedSize(160, 160);
  ctx.name(code, QStringLiteral("file"));
  grid->addWidget(code, 0, 2, Qt::AlignLeft | Qt::AlignTop);
  // Column 3 and row 1 are empty and take up the spare room, which keeps the pictures together at
  // the top left.
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(1, 1);
}
