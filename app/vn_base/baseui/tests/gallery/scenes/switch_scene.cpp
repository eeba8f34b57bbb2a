// Switches in both sizes, on and off, toggleable or not; taps are reported and then applied, as
// an owner does.

#include <QtWidgets/QGridLayout>

#include "gallery_scene.h"
#include "switch/pexa_switch.h"

VN_GALLERY_SCENE(switch, "PexaSwitch normal and small, on and off, toggleable or not") {
  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setSpacing(20);
  struct Entry {
    const char* name;
    bool on;
    bool canToggle;
    PexaSwitchSizeType size;
  };
  const Entry entries[] = {
      {"on", true, true, PexaSwitchSizeType::normal},
      {"off", false, true, PexaSwitchSizeType::normal},
      {"locked-on", true, false, PexaSwitchSizeType::normal},
      {"locked-off", false, false, PexaSwitchSizeType::normal},
      {"small-on", true, true, PexaSwitchSizeType::small},
      {"small-off", false, true, PexaSwitchSizeType::small},
  };
  int index = 0;
  for (const Entry& entry : entries) {
    auto* view = new PexaSwitch({.enabled = entry.on, .canToggle = entry.canToggle, .sizeType = entry.size});
    view->setOptions({.enabled = entry.on,
                      .onChanged =
                          [&ctx, view](bool value) {
                            ctx.log(value ? QStringLiteral("onChanged true") : QStringLiteral("onChanged false"));
                            PexaSwitch::Options next = view->options();
                            next.enabled = value;
                            view->setOptions(std::move(next));
                          },
                      .canToggle = entry.canToggle,
                      .sizeType = entry.size});
    if (entry.size == PexaSwitchSizeType::small) view->setFixedSize(28, 16);
    ctx.name(view, QString::fromLatin1(entry.name));
    grid->addWidget(view, index / 4, index % 4, Qt::AlignLeft | Qt::AlignVCenter);
    ++index;
  }
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(4, 1);
}
