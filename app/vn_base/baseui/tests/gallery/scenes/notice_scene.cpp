// Notice bars of each type (one with a content and a close), the mask over a box and the busy
// indicator over a panel.

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "notice/pexa_loading.h"
#include "notice/pexa_mask.h"
#include "notice/pexa_notice.h"
#include "overlay/kit_overlay.h"

// Splits the stage into two columns, the notice bars on the left and two boxes on the right, one
// under a mask and one under the busy indicator. The bars share one title and differ by type. The
// covers are attached to their boxes rather than placed in the layout, and the mask and the error
// bar's close report to the log.
VN_GALLERY_SCENE(notice, "notice bars of each type, the mask and the busy indicator") {
  const AppLocalizations& texts = l10n();
  auto* row = new QHBoxLayout(ctx.stage());
  row->setContentsMargins(24, 24, 24, 24);
  row->setSpacing(24);
  auto* column = new QVBoxLayout();
  column->setSpacing(12);
  struct Entry {
    const char* name;
    std::optional<NoticeType> type;
  };
  // These three differ in name and type alone; the error bar needs more options and is built
  // separately below.
  for (const Entry& entry : {Entry{"info", NoticeType::info}, Entry{"success", NoticeType::success},
                             Entry{"warning", NoticeType::warning}}) {
    auto* notice = new PexaNotice({.title = texts.serviceDownReconnectingInSeconds(5), .type = entry.type});
    ctx.name(notice, QString::fromLatin1(entry.name));
    column->addWidget(notice);
  }
  auto* error = new PexaNotice({.title = texts.serviceDownReconnectingInSeconds(5),
                                .content = texts.ifBrowserNotRespond(),
                                .type = NoticeType::error,
                                .showClose = true,
                                .onClose = [&ctx] { ctx.log(QStringLiteral("onClose")); }});
  ctx.name(error, QStringLiteral("error"));
  column->addWidget(error);
  // Takes the spare height so that the bars stay packed at the top.
  column->addStretch();
  row->addLayout(column, 3);

  auto* side = new QVBoxLayout();
  side->setSpacing(12);
  auto* masked = new QLabel(texts.minimize());
  masked->setFixedSize(200, 120);
  masked->setAlignment(Qt::AlignCenter);
  auto* mask = new PexaMask([&ctx] { ctx.log(QStringLiteral("onTap")); }, masked);
  ctx.name(mask, QStringLiteral("mask"));
  // The label goes into the layout, not the mask, which was handed the label as the widget to
  // cover.
  side->addWidget(masked);
  auto* busy = new QLabel(texts.maximize());
  busy->setFixedSize(200, 120);
  busy->setAlignment(Qt::AlignCenter);
  // A panel of its own hosts the indicator, so that it covers only the panel.
  vn::kit::KitOverlay::install(busy);
  PexaLoading::show(busy);
  // surface() takes no panel, so it is read straight after show has put the indicator up.
  ctx.name(PexaLoading::surface(), QStringLiteral("loading"));
  side->addWidget(busy);
  side->addStretch();
  // Against the stretch of 3 given to the bars, this shares the spare width three to one.
  row->addLayout(side, 1);
}
