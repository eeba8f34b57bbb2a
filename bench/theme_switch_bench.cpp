// Switching a window of 1,000 kit-painted rows between light and dark, from the "changeThemeMode"
// message to the frame in which every row has painted again, against QApplication::setPalette on a
// tree of the same shape whose rows paint from their palette. Offscreen platform, same run.
#include <QtCore/QCborMap>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>

#include <benchmark/benchmark.h>

#include <memory>

#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRows = 1000;
int gPaints = 0;

// A list row as the kit paints one: page fill, a divider and a line of text, all from theme roles
// (or, for the comparison, from the palette).
class KitRow final : public QWidget {
 public:
  KitRow(bool fromTheme, QWidget* parent) : QWidget(parent), _fromTheme(fromTheme) { setFixedSize(40, 20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    ++gPaints;
    QPainter painter(this);
    if (_fromTheme) {
      const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
      painter.fillRect(rect(), colors.bg2);
      painter.fillRect(0, height() - 1, width(), 1, colors.border2);
      painter.setPen(colors.text1);
    } else {
      painter.fillRect(rect(), palette().color(QPalette::Window));
      painter.fillRect(0, height() - 1, width(), 1, palette().color(QPalette::Mid));
      painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.drawText(rect(), Qt::AlignCenter, u"Row"_s);
  }

 private:
  bool _fromTheme;
};

std::unique_ptr<QWidget> makeWindow(bool fromTheme) {
  auto window = std::make_unique<QWidget>();
  auto* grid = new QGridLayout(window.get());
  grid->setSpacing(0);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < kRows; ++i) grid->addWidget(new KitRow(fromTheme, window.get()), i / 25, i % 25);
  return window;
}

// Runs the event loop until every row has painted once more.
void waitForFrame() {
  while (gPaints < kRows) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void showAndSettle(QWidget& window) {
  window.show();
  gPaints = 0;
  waitForFrame();
}

void BM_ThemeMessageToRepaintedFrame(benchmark::State& state) {
  auto window = makeWindow(true);
  auto* theme = new PexaTheme(window.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                              PexaThemeMode::light, true);
  showAndSettle(*window);
  bool dark = false;
  for (auto _ : state) {
    dark = !dark;
    const QCborMap message{{u"themeMode"_s, dark ? u"dark"_s : u"light"_s}};
    gPaints = 0;
    // What the sub-window root does with the message.
    theme->setExplicitMode(PexaThemeModes::fromString(message.value(u"themeMode"_s).toString()));
    waitForFrame();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ThemeMessageToRepaintedFrame)->Unit(benchmark::kMillisecond);

void BM_ApplicationSetPaletteToRepaintedFrame(benchmark::State& state) {
  auto window = makeWindow(false);
  const QPalette light = ThemeUtils::getSubLightTheme().palette;
  const QPalette dark = ThemeUtils::getSubDarkTheme().palette;
  const QPalette before = QApplication::palette();
  QApplication::setPalette(light);
  showAndSettle(*window);
  bool isDark = false;
  for (auto _ : state) {
    isDark = !isDark;
    gPaints = 0;
    QApplication::setPalette(isDark ? dark : light);
    waitForFrame();
  }
  QApplication::setPalette(before);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ApplicationSetPaletteToRepaintedFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
