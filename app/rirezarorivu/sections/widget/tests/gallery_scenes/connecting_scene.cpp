// The connecting animation, the timed percentage stopped at 7 % and the spinner in both sizes. The
// scene runs on a clock of its own, moved to the moment the percentage reads 7.

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QWidget>

#include <memory>

#include "connecting/connecting_animation_widget.h"
#include "connecting/connecting_progress_percent_widget.h"
#include "connecting/custom_progress_bar.h"
#include "gallery_scene.h"
#include "manual_time_source.h"
#include "time_source.h"

VN_GALLERY_SCENE(connecting, "ConnectingAnimationWidget, ConnectingProgressPercentWidget at 7 %, CustomProgressBar 16 and 40") {
  static const auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::installTimeSource(clock);

  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(32, 32, 32, 32);
  grid->setSpacing(24);
  auto* animation = new ConnectingAnimationWidget({.animating = true});
  animation->setFixedSize(animation->sizeHint());
  ctx.name(animation, QStringLiteral("animation"));
  grid->addWidget(animation, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);

  auto* percent = new ConnectingProgressPercentWidget(
      {.onComplete = [&ctx] { ctx.log(QStringLiteral("onComplete")); }, .durationMs = 25000});
  ctx.name(percent, QStringLiteral("percent"));
  grid->addWidget(percent, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);

  auto* spinners = new QWidget;
  auto* row = new QHBoxLayout(spinners);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(24);
  for (const double size : {16.0, 40.0}) {
    auto* spinner = new CustomProgressBar({.size = size});
    spinner->setFixedSize(spinner->sizeHint());
    ctx.name(spinner, QStringLiteral("spinner-%1").arg(size));
    row->addWidget(spinner, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);
  grid->addWidget(spinners, 1, 1, Qt::AlignLeft | Qt::AlignTop);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);

  // 7 steps of 208 ms, and the pictures a little way into their turns.
  clock->advance(7 * 208);
  percent->setFixedSize(percent->sizeHint());
}
