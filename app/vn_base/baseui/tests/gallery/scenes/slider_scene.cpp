// The default-value slider on the toolbar's dark strip, and a segmented slider.

#include <QtWidgets/QVBoxLayout>

#include "gallery_scene.h"
#include "k_color.h"
#include "slider/pexa_default_value_slider.h"
#include "slider/pexa_shaped_slider.h"

// Builds a dark strip of fixed size holding two default-value sliders and, below them, a segmented
// one. Value changes are logged in the same form by both kinds, so a log line does not tell which
// slider moved.
VN_GALLERY_SCENE(slider, "PexaDefaultValueSlider at the default and off it; the segmented slider shapes") {
  auto* strip = new QWidget(ctx.stage());
  // A plain QWidget does not paint its own background by default, so without this the palette
  // colour would not show.
  strip->setAutoFillBackground(true);
  QPalette palette = strip->palette();
  palette.setColor(QPalette::Window, KColor::desktopBubbleBgColor());
  strip->setPalette(palette);
  auto* column = new QVBoxLayout(strip);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(20);
  // The start value also makes the name, as in "default-slider-70", so the values must differ.
  for (int value : {32, 70}) {
    auto* slider = new PexaDefaultValueSlider(
        {.value = value, .onChanged = [&ctx](int v) { ctx.log(QStringLiteral("onChanged %1").arg(v)); }});
    ctx.name(slider, QStringLiteral("default-slider-%1").arg(value));
    column->addWidget(slider, 0, Qt::AlignLeft);
  }
  auto* segmented = new PexaShapedSlider({.theme = {.trackHeight = 4,
                                                    .activeTrackColor = QColor::fromRgba(KColor::kBlue),
                                                    .inactiveTrackColor = QColor::fromRgba(0xFF5F5F60)},
                                          .track = {.dotColor = QColor::fromRgba(0xFFFFFFFF)},
                                          .thumb = {.ringColor = QColor::fromRgba(KColor::kBlue)}});
  segmented->setRange(0, 10);
  // Set before the connection below, so the starting value is not logged as a change.
  segmented->setValue(4);
  QObject::connect(segmented, &QSlider::valueChanged,
                   [&ctx](int v) { ctx.log(QStringLiteral("onChanged %1").arg(v)); });
  segmented->setFixedWidth(240);
  ctx.name(segmented, QStringLiteral("segmented"));
  column->addWidget(segmented, 0, Qt::AlignLeft);
  // With margins of 24 a width of 320 leaves 272, enough for the 240-wide slider.
  strip->setGeometry(0, 0, 320, 160);
}
