// Hovering 100 icons in turn: the kit's shared tooltip controller against QToolTip::showText, in
// the same run. Every hover shows a bubble for the next icon and takes the last one away, then the
// loop turns once; the kit's bubbles are overlay entries, created and destroyed each time, while
// Qt moves its one tooltip window.

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QToolTip>

#include <benchmark/benchmark.h>

#include <memory>

#include "manual_time_source.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "time_source.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kIcons = 100;

// A window of 100 icon-sized boxes in a grid.
struct IconPage {
  IconPage() {
    root.resize(800, 600);
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    auto* grid = new QGridLayout(&root);
    for (int i = 0; i < kIcons; ++i) {
      auto* icon = new QWidget();
      icon->setFixedSize(32, 32);
      grid->addWidget(icon, i / 10, i % 10);
      icons.append(icon);
    }
    root.show();
    QCoreApplication::processEvents();
  }

  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  QList<QWidget*> icons;
};

void KitTooltipController(benchmark::State& state) {
  auto time = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scope(time);
  IconPage page;
  TooltipController& controller = TooltipController::instance();
  for (auto _ : state) {
    for (QWidget* icon : page.icons) {
      controller.show(&page.root, u"Copy the device ID"_s, icon, {.delayMs = 200, .isCenter = true, .maxWidth = 240});
      time->advance(200);
      benchmark::DoNotOptimize(controller.bubble());
      // The turn of the loop a real hover gets before the next one.
      QCoreApplication::processEvents();
    }
    controller.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.SetItemsProcessed(state.iterations() * kIcons);
}

void QtToolTip(benchmark::State& state) {
  IconPage page;
  for (auto _ : state) {
    for (QWidget* icon : page.icons) {
      QToolTip::showText(icon->mapToGlobal(icon->rect().center()), u"Copy the device ID"_s, icon);
      benchmark::DoNotOptimize(QToolTip::isVisible());
      QCoreApplication::processEvents();
    }
    QToolTip::hideText();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.SetItemsProcessed(state.iterations() * kIcons);
}

BENCHMARK(KitTooltipController)->Unit(benchmark::kMillisecond);
BENCHMARK(QtToolTip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
