// The floating toolbar dragged across a 1280 x 800 session window by injected mouse moves: the time
// of one frame (a move of the bubble and the window painted) with its frosted surface (the backdrop
// blurred with sigma 12, the glaze and the border), against the same bar with a flat fill, in the
// same run. The pair's "rate" is the flat frame's time over the frosted one's: how much of a frame
// the frosting costs.

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_pairs.h"
#include "bubble_glass_p.h"
#include "pexa_bubble_menu.h"

namespace {

// The remote picture under the toolbar.
class BenchPicture final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient sky(0, 0, width(), height());
    sky.setColorAt(0, QColor(0x2E, 0x6C, 0xB8));
    sky.setColorAt(1, QColor(0x8A, 0xC8, 0x6A));
    painter.fillRect(rect(), sky);
    for (int x = 0; x < width(); x += 48) painter.fillRect(x, 0, 12, height(), QColor(255, 200, 40, 150));
  }
};

struct BenchWindow {
  QWidget window;
  QWidget* body = nullptr;
  std::unique_ptr<PexaBubbleMenu> menu;

  explicit BenchWindow(bool frosted) {
    window.resize(1280, 800);
    body = new QWidget(&window);
    body->setGeometry(0, 32, 1280, 768);
    (new BenchPicture(body))->setGeometry(body->rect());
    PexaBubbleMenu::Inputs inputs;
    inputs.showGradient = frosted;
    for (int i = 0; i < 5; ++i) {
      inputs.menuData.expandMenuIconList.append(std::make_shared<BubbleMenuItemModel>(
          BubbleMenuItemModel{.iconData = PexaIconData(59361), .tapType = BubbleMenuTapType::menuKeyboard}));
    }
    menu = std::make_unique<PexaBubbleMenu>(std::move(inputs), body);
    window.show();
    for (int i = 0; i < 50 && !menu->isShownYet(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  void send(QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, menu->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &event);
  }
};

void dragFrames(benchmark::State& state, bool frosted) {
  BubbleGlass::setBlurEnabled(frosted);
  BenchWindow bench(frosted);
  QImage frame(bench.window.size(), QImage::Format_ARGB32_Premultiplied);
  const QPointF grip(20, 17);
  bench.send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  int step = 0;
  for (auto _ : state) {
    // Back and forth across the window, 24 px a move.
    const double dx = double((step++ % 40) < 20 ? step % 20 : 20 - step % 20) * 24;
    bench.send(QEvent::MouseMove, grip + QPointF(dx + 12, 0), Qt::LeftButton);
    bench.window.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  bench.send(QEvent::MouseButtonRelease, grip, Qt::NoButton);
  BubbleGlass::setBlurEnabled(true);
  state.SetItemsProcessed(state.iterations());
}

void BM_BubbleDragFrosted(benchmark::State& state) { dragFrames(state, true); }
void BM_BubbleDragFlatFill(benchmark::State& state) { dragFrames(state, false); }

BENCHMARK(BM_BubbleDragFrosted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BubbleDragFlatFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"frosted frame vs flat fill", "BM_BubbleDragFlatFill", "BM_BubbleDragFrosted"}});
}
