/*
 * Picks one of two content widgets at construction, then delegates its size hint to that widget
 * and stretches it over its own area.
 */
#include "adaptive_icon.h"

#include "icon/glyph_icon.h"
#include "platform_utils.h"

AdaptiveIcon::AdaptiveIcon(Options options, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _useFallback = PlatformUtils::isWindowsBelowWin10() && options.fallback != nullptr;
  if (_useFallback) {
    _content = options.fallback;
    _content->setParent(this);
  } else {
    // The fallback is owned even when it is not used, so it is released here; deleting null does
    // nothing.
    delete options.fallback;
    _content = new GlyphIcon({.icon = options.glyph, .size = options.glyphSize.value_or(24), .color = options.glyphColor},
                             this);
  }
  _content->show();
  // Must follow the choice of content, because sizeHint() and resizeEvent() dereference it.
  resize(sizeHint());
}

AdaptiveIcon::~AdaptiveIcon() = default;

QSize AdaptiveIcon::sizeHint() const { return _content->sizeHint(); }

void AdaptiveIcon::resizeEvent(QResizeEvent*) { _content->setGeometry(rect()); }
