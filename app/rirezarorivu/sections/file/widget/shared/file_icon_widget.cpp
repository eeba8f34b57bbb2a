#include "file_icon_widget.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>

#include <algorithm>
#include <cmath>

#include "extension_file_icon_on_r_file_item.h"
#include "file_icon_cache.h"
#include "model/file/file_icon_model.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

FileIconWidget::FileIconWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _buildImageWidget();
  if (_picture.isNull()) _buildDefaultIconWidget();
  resize(sizeHint());
}

FileIconWidget::~FileIconWidget() = default;

void FileIconWidget::setOptions(Options options) {
  // The stock icon depends only on the kind of entry: a row scrolled onto another entry of the
  // same kind keeps its drawing, which is costly to make (its picture is looked up and parsed).
  const auto kind = [](const Options& of) -> QString {
    const RFileItem* item = of.fileItem.get();
    if (item == nullptr) return QString();
    return QString::number(int(item->isDir)) + u'|' + item->specialName + u'|' + item->fileExt.toLower() + u'|' +
           QString::number(of.scale.width()) + u'|' + QString::number(of.scale.height());
  };
  const bool sameStock = _picture.isNull() && _default != nullptr && kind(options) == kind(_options) &&
                         (!options.fileItem || options.fileItem->fileIcon.isEmpty());
  _options = std::move(options);
  if (sameStock) {
    update();
    return;
  }
  _picture = QPixmap();
  delete _default;
  _default = nullptr;
  _buildImageWidget();
  if (_picture.isNull()) _buildDefaultIconWidget();
  if (_default) _default->show();
  resize(sizeHint());
  resizeEvent(nullptr);
  update();
}

void FileIconWidget::_buildImageWidget() {
  if (!_options.fileItem || !_options.iconCache) return;
  const std::shared_ptr<FileIconModel> model =
      _options.iconCache->resolve(_options.fileItem.get(), _options.useDropScope ? FileIconScope::drop : FileIconScope::list,
                                  _options.isLocal ? FileIconSide::local : FileIconSide::remote);
  if (!model) return;
  // Listings repeat a few icons on every row: each distinct picture is decoded once.
  const QString key = u"vn-file-icon:"_s + model->md5Base64();
  if (QPixmapCache::find(key, &_picture)) return;
  const std::optional<QByteArray> bytes = model->iconBytes();
  if (!bytes || bytes->isEmpty()) return;
  // Bytes that are no picture leave the stock icon in place, never a broken image.
  const QImage image = QImage::fromData(*bytes);
  if (image.isNull()) return;
  _picture = QPixmap::fromImage(image);
  QPixmapCache::insert(key, _picture);
}

void FileIconWidget::_buildDefaultIconWidget() {
  if (!_options.fileItem) return;
  // Without a scale this is the icon's natural size; a scaled icon is drawn smaller, not cut.
  const double share = std::min(_options.scale.width(), _options.scale.height());
  _default = ExtensionFileIconOnRFileItem::getFileIconWidget(*_options.fileItem, kNaturalIconSize * share, this);
}

QSize FileIconWidget::iconSize() const {
  if (!_picture.isNull()) {
    const QSizeF natural = _picture.deviceIndependentSize();
    if (natural.width() <= kMaxPictureSize && natural.height() <= kMaxPictureSize) return natural.toSize();
    return natural.scaled(kMaxPictureSize, kMaxPictureSize, Qt::KeepAspectRatio).toSize();
  }
  if (_default) return {kNaturalIconSize, kNaturalIconSize};
  return {0, 0};
}

QSize FileIconWidget::sizeHint() const {
  const QSize icon = iconSize();
  return {icon.width() + kTrailingSpace, icon.height()};
}

QRect FileIconWidget::drawnRect() const {
  const QSize icon = iconSize();
  const QSize drawn(int(std::lround(icon.width() * _options.scale.width())),
                    int(std::lround(icon.height() * _options.scale.height())));
  const int boxWidth = std::max(0, width() - kTrailingSpace);
  return {(boxWidth - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(), drawn.height()};
}

void FileIconWidget::resizeEvent(QResizeEvent*) {
  if (_default) {
    const QSize icon = _default->sizeHint();
    const int boxWidth = std::max(0, width() - kTrailingSpace);
    _default->setGeometry((boxWidth - icon.width()) / 2, (height() - icon.height()) / 2, icon.width(), icon.height());
  }
}

void FileIconWidget::paintEvent(QPaintEvent*) {
  if (_picture.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(drawnRect(), _picture);
}
