// Switching the settings content between two pages (general and this device, with their
// sections and blocks) against switching it between two empty pages installed for the
// remote-desktop and security entries, through the same navigation and content area, same run.
// Each switch builds the page, lays it out and paints the window, as the next frame would.

#include <QtWidgets/QApplication>

#include <memory>

#include "bench_pairs.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "setup_sections.h"
#include "setup_widget.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;
using T = SetupNavigationHandlerType;

namespace {

struct Fixture {
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  SetupWidget* page = nullptr;

  Fixture() {
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    for (const QString& name : {u"ControlSetupWidget"_s, u"SafeSetupWidget"_s}) {
      SetupSections::setBuilder(name, [](const SetupSectionContext&, QWidget* parent) { return new QWidget(parent); });
    }
    SetupWidget::Options options;
    options.services.isSignedIn = [] { return true; };
    options.services.lockApp = [](QWidget*) {};
    options.services.showLockLoginDialog = [](QWidget*) {};
    options.services.checkAppNewVersion = [] {};
    page = new SetupWidget(std::move(options), &root);
    page->navigationModel().accountMgrStateModify(LoginState::success);
    root.resize(1440, 900);
    page->setGeometry(0, 0, 1440, 900);
    root.show();
    QCoreApplication::processEvents();
  }

  void switchTo(T type) {
    page->content()->_onSelectSetupNav(type);
    // What the event loop would do before the next frame: the posted layout requests and the
    // deletion of the page and items that went, then the paint.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    root.repaint();
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void BM_SwitchSettingsPages(benchmark::State& state) {
  Fixture& f = fixture();
  bool general = false;
  for (auto _ : state) {
    general = !general;
    f.switchTo(general ? T::general : T::thisHost);
  }
}
BENCHMARK(BM_SwitchSettingsPages)->Unit(benchmark::kMicrosecond);

void BM_SwitchEmptyPages(benchmark::State& state) {
  Fixture& f = fixture();
  bool control = false;
  for (auto _ : state) {
    control = !control;
    f.switchTo(control ? T::control : T::safe);
  }
}
BENCHMARK(BM_SwitchEmptyPages)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"two settings pages vs two empty pages, one switch", "BM_SwitchSettingsPages",
                                    "BM_SwitchEmptyPages"}});
}
