/*
 * Wraps one AdaptiveIcon, which gets the glyph options and, when an SVG name is given, an
 * SvgPicture of the same size as its fallback. The wrapper paints nothing itself. Its size hint
 * comes from that child, and each resize stretches the child over the whole area.
 */
#include "compat_icon.h"

#include "asset_paths.h"
#include "icon/adaptive_icon.h"
#include "icon/svg_picture.h"

using namespace Qt::Literals::StringLiterals;

CompatIcon::CompatIcon(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  QWidget* fallback = nullptr;
  if (const std::optional<QString> asset = getSvgAsset()) {
    fallback = new SvgPicture({.path = vn::platform::assetPath(*asset),
                               .width = _options.size,
                               .height = _options.size,
                               .fit = _options.fit,
                               .borderRadius = _options.borderRadius});
  }
  _adaptive = new AdaptiveIcon(
      {.glyph = _options.icon, .fallback = fallback, .glyphSize = _options.size, .glyphColor = _options.color}, this);
  // Only after _adaptive is set, since sizeHint() reads through it.
  resize(sizeHint());
}

CompatIcon::~CompatIcon() = default;

std::optional<QString> CompatIcon::getSvgAsset() const {
  if (!_options.svgName) return std::nullopt;
  return u"assets/compat_svg/"_s + *_options.svgName;
}

QSize CompatIcon::sizeHint() const { return _adaptive->sizeHint(); }

void CompatIcon::resizeEvent(QResizeEvent*) { _adaptive->setGeometry(rect()); }
