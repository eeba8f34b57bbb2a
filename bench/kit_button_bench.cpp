// Laying out and painting 1,000 PexaButtons in a scroll area against 1,000 QPushButtons, in the
// same run. Each iteration builds the page, lets the layout place every button and paints the
// whole content once, as a first show of a long list does.

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

#include "button/pexa_button.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kButtons = 1000;

template <typename Make>
void layOutAndPaint(benchmark::State& state, Make make) {
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  for (auto _ : state) {
    QScrollArea area;
    area.resize(400, 600);
    auto* content = new QWidget;
    new PexaTheme(content, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < kButtons; ++i) column->addWidget(make(i));
    area.setWidget(content);
    area.setWidgetResizable(true);
    content->adjustSize();
    QImage image(content->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    content->render(&painter);
    benchmark::DoNotOptimize(image.bits());
  }
  state.SetItemsProcessed(state.iterations() * kButtons);
}

void PexaButtons(benchmark::State& state) {
  layOutAndPaint(state, [](int i) { return new PexaButton({.text = u"Button %1"_s.arg(i), .onTap = [] {}}); });
}

void PushButtons(benchmark::State& state) {
  layOutAndPaint(state, [](int i) { return new QPushButton(u"Button %1"_s.arg(i)); });
}

BENCHMARK(PexaButtons)->Unit(benchmark::kMillisecond);
BENCHMARK(PushButtons)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
