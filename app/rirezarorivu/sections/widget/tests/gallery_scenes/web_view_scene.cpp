// The web-view container in its four outcomes: waiting, failed, no options, and built (the
// stand-by web view of this platform).

#include <QtWidgets/QGridLayout>

#include "gallery_scene.h"
#include "web/rire_ded_odir.h"
#include "web/rire_ded_odir_future_builder.h"
#include "web/web_view_initializer.h"

// Lays out four containers in a two by two grid. They share one builder and differ in the future
// they are given, so what each shows follows from the state of that future alone. Just the last
// future carries options, with an address on the loopback host.
VN_GALLERY_SCENE(web_view, "RireDedOdirFutureBuilder waiting, failed, without options and built") {
  auto* grid = new QGridLayout(ctx.stage());
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setSpacing(16);
  // Nothing in the scene completes this future, so its container stays in the waiting state.
  static RireDedodirOptionFuture waiting;
  const struct {
    const char* name;
    RireDedodirOptionFuture future;
  } entries[] = {
      {"waiting", waiting},
      {"failed", RireDedodirOptionFuture::failed(std::make_exception_ptr(RireDedOdirException(QStringLiteral("Service not connected"))))},
      {"empty", RireDedodirOptionFuture::ready(std::nullopt)},
      {"built", RireDedodirOptionFuture::ready(RireDedodirOption{.url = QStringLiteral("https://127.0.0.1:18443/help")})},
  };
  int index = 0;
  for (const auto& entry : entries) {
    auto* container = new RireDedOdirFutureBuilder(
        {.builder = [](QWidget* parent, const RireDedodirOption& option) -> QWidget* {
           return new RireDedOdir(option.url, {}, parent);
         },
         .optionFuture = entry.future});
    container->setMinimumSize(340, 200);
    ctx.name(container, QString::fromLatin1(entry.name));
    // The index runs along the rows: 0 and 1 fill the first, and 2 goes to row 1, column 0.
    grid->addWidget(container, index / 2, index % 2);
    ++index;
  }
}
