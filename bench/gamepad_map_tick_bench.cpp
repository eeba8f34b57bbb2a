// One 3-second tick of the settings' gamepad section (list the pads, build the rows, redraw the
// box; the mapped position alternates so every tick redraws) against a bare SDL enumeration of
// the same two virtual pads (count, names and ids), same run.

#include <SDL2/SDL.h>

#include <QtWidgets/QApplication>

#include <memory>

#include "bench_pairs.h"
#include "device_map_widgets.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Fixture {
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  GamepadMapWidget* section = nullptr;
  int mapped = 0;

  Fixture() {
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    for (int i = 0; i < 2; ++i) {
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = 6;
      desc.nbuttons = 15;
      desc.name = "Wireless Controller";
      SDL_JoystickAttachVirtualEx(&desc);
    }
    DeviceMapServices& services = DeviceMapServices::current();
    services.readPreference = [this](QString, QVariant) -> QCoro::Task<QVariant> {
      mapped = 1 - mapped;
      co_return QVariant(mapped);
    };
    services.writePreference = [](QString, QVariant) -> QCoro::Task<bool> { co_return true; };
    section = new GamepadMapWidget(&root);
    root.resize(640, 300);
    section->setGeometry(0, 0, 640, 300);
    root.show();
    QCoreApplication::processEvents();
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void BM_GamepadSectionTick(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    QCoro::Task<> tick = f.section->loadGamepads();
    Q_UNUSED(tick);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.root.repaint();
  }
  if (f.section->rows().size() != 2) state.SkipWithError("the section did not list both pads");
}
BENCHMARK(BM_GamepadSectionTick)->Unit(benchmark::kMicrosecond);

void BM_BareJoystickEnumeration(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
      benchmark::DoNotOptimize(SDL_JoystickNameForIndex(i));
      benchmark::DoNotOptimize(SDL_JoystickGetDeviceInstanceID(i));
    }
  }
}
BENCHMARK(BM_BareJoystickEnumeration)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"gamepad section tick vs bare SDL enumeration, two pads", "BM_GamepadSectionTick",
                                    "BM_BareJoystickEnumeration"}});
}
