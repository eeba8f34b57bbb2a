#include "app_list_icon_mixin.h"

#include "image/pexa_image.h"

using namespace Qt::Literals::StringLiterals;

namespace AppListIconMixin {

namespace {

PexaImage* picture(const QString& url, QWidget* parent, int size, bool withFallback) {
  PexaImage::Options options;
  options.url = url;
  options.width = size;
  options.height = size;
  options.fit = vn::kit::BoxFit::cover;
  if (withFallback) options.errorPlaceholder = buildDefaultAppIcon(nullptr, size);
  auto* image = new PexaImage(std::move(options), parent);
  image->setFixedSize(size, size);
  return image;
}

}  // namespace

QWidget* buildNetworkAppIcon(const QString& url, QWidget* parent, int size) {
  QWidget* icon = picture(url, parent, size, true);
  icon->setObjectName(u"networkAppIcon"_s);
  return icon;
}

QWidget* buildDefaultAppIcon(QWidget* parent, int size) {
  QWidget* icon = picture(QString::fromUtf16(kDefaultAppIcon), parent, size, false);
  icon->setObjectName(u"defaultAppIcon"_s);
  return icon;
}

QWidget* buildAssetAppIcon(const QString& path, QWidget* parent, int size) {
  QWidget* icon = picture(path, parent, size, true);
  icon->setObjectName(u"assetAppIcon"_s);
  return icon;
}

}  // namespace AppListIconMixin
