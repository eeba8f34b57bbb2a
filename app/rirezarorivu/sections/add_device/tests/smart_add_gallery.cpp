// smart-add-gallery: the pages of adding a device by its label and of its SIM card, on the real
// router under a scripted back end, as the screen test photographs them. VN_SMART_ADD_GALLERY_STATE
// names the state ("device", "ring-0", "ring-50", "ring-99", "success", "dialog", "other",
// "activating", "failed", "guiding", "list", "list-empty", "list-error"), optionally followed by
// "-dark". Prints the shown texts (painted words by their accessible names) and the page's place as
// one JSON line.

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <memory>

#include "active_sim_activating_page.h"
#include "active_sim_list_page.h"
#include "button/list_item_button.h"
#include "base_request.h"
#include "kit/kit_text.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "plug_records.h"
#include "router_kit_bridge.h"
#include "scan_code_add_page.h"
#include "smart_add_services.h"
#include "smart_device_connect_success_page.h"
#include "theme_utils.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PHttpResponse answer(QCborMap body) {
  PHttpResponse response;
  response.statusCode = 200;
  response.data = std::move(body);
  return response;
}

QCoro::Task<> never() {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(3600 * 1000);
  co_await timer;
}

// The back end of one state: the J7 label's answers, or none for the states that wait.
class GalleryServices final : public SmartAddServices {
 public:
  explicit GalleryServices(QString state) : _state(std::move(state)) {}

  QCoro::Task<PHttpResponse> fire(std::shared_ptr<BaseRequest> request) override {
    const QString path = request->getPath();
    if (path.endsWith(u"is-bind"_s)) {
      const bool other = _state == u"other"_s;
      co_return answer(QCborMap{{u"code"_s, 0},
                                {u"data"_s, QCborMap{{u"sn"_s, other ? u"H6SC00007103"_s : u"J7AB00007101"_s},
                                                     {u"userid"_s, other ? 300002 : 0},
                                                     {u"is_bind"_s, other ? 1 : 0},
                                                     {u"iccid"_s, u"89860012345670007101"_s},
                                                     {u"imei"_s, u"861234050007101"_s},
                                                     {u"model"_s, other ? u"H6"_s : u"J7"_s}}}});
    }
    if (path.endsWith(u"add"_s)) {
      if (_state.startsWith(u"ring"_s)) co_await never();
      co_return answer(QCborMap{{u"code"_s, 0}, {u"datas"_s, QCborMap{{u"model"_s, u"J7"_s}}}});
    }
    co_return answer(QCborMap{{u"code"_s, 0}});
  }
  QString signedInUserId() override { return u"300001"_s; }
  QCoro::Task<> activateSim(QString, QString) override {
    if (_state == u"activating"_s) co_await never();
    if (_state == u"failed"_s) {
      PHttpResponse refused = answer(QCborMap{{u"code"_s, 5}, {u"error"_s, u"smartplug/sn_iccid_not_match"_s}});
      throw PHttpError(200, u"refused"_s, refused);
    }
  }
  QCoro::Task<QList<SimStatusEntity>> getSimStatusList() override {
    if (_state == u"list-error"_s) throw PHttpError(500, u"server"_s, answer({}));
    if (_state == u"list-empty"_s) co_return {};
    co_return QList<SimStatusEntity>{{u"J7AB00007101"_s, u"89860012345670007101"_s, 1},
                                     {u"H6SC00007102"_s, u"89860012345670007102"_s, 2},
                                     {u"H6SC00007103"_s, u"89860012345670007103"_s, 3},
                                     {u"H6SC00007104"_s, u"89860012345670007104"_s, 0}};
  }
  QCoro::Task<SimActivateStatusEntity> getSimActivateStatus(QString) override {
    co_return SimActivateStatusEntity{_state == u"dialog"_s};
  }
  QCoro::Task<> updateHardwareList() override { co_return; }

 private:
  QString _state;
};

QJsonObject placeOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QString state = qEnvironmentVariable("VN_SMART_ADD_GALLERY_STATE", u"device"_s);
  const bool dark = state.endsWith(u"-dark"_s);
  if (dark) state.chop(5);
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) {
    qputenv("VN_ASSETS_DIR", QString(QCoreApplication::applicationDirPath() + u"/../bin"_s).toUtf8());
  }
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  RouterKitBridge::install();
  // The bind's clock is moved by hand once the page is in (the router's own moves need time).
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  SmartAddServices::install(std::make_shared<GalleryServices>(state));

  QWidget window;
  window.setWindowTitle(u"vn-smart-add-gallery"_s);
  window.resize(480, 800);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  const QString sn = u"J7AB00007101"_s;
  const QString iccid = u"89860012345670007101"_s;
  auto page = std::make_shared<PexaMaterialPage>(
      [state, sn, iccid](QWidget* parent) -> QWidget* {
        if (state == u"activating"_s || state == u"failed"_s || state == u"guiding"_s) {
          return new ActiveSimActivatingPage(sn, iccid, u"J7"_s, parent);
        }
        if (state.startsWith(u"list"_s)) return new ActiveSimListPage(sn, iccid, parent);
        if (state == u"other"_s) return new ScanCodeAddPage(u"H6SC00007103"_s, u"861234050007101"_s, iccid, u"H6"_s, parent);
        return new ScanCodeAddPage(sn, u"861234050007101"_s, iccid, u"J7"_s, parent);
      },
      u"/gallery"_s);
  auto* delegate = new PexaRouterDelegate({page}, u"smartAddGallery"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);
  window.show();

  // Drive the state: bind, let the ring count, name the device.
  QTimer::singleShot(800, &window, [&window, clock, state] {
    auto* add = window.findChild<ScanCodeAddPage*>();
    const bool binds = state.startsWith(u"ring"_s) || state == u"success"_s || state == u"dialog"_s;
    if (add == nullptr || !binds) return;
    vn::toolkit::installTimeSource(clock);
    if (add->primaryButton() != nullptr) add->primaryButton()->options().onTap();
    if (state == u"ring-50"_s) clock->advance(250 * 50);
    if (state == u"ring-99"_s) clock->advance(70000);
    if (state == u"success"_s || state == u"dialog"_s) clock->advance(5000);
  });
  QTimer::singleShot(1100, &window, [&window, clock, state] {
    auto* add = window.findChild<ScanCodeAddPage*>();
    if (state != u"dialog"_s || add == nullptr || add->successPage() == nullptr) return;
    QCoro::Task<> finishing = add->successPage()->onFinishTap();
    Q_UNUSED(finishing);
    for (int step = 0; step < 20; ++step) clock->advance(50);
  });
  QTimer::singleShot(1700, &window, [&window] {
    QJsonArray texts;
    for (const vn::kit::KitText* text : window.findChildren<vn::kit::KitText*>()) {
      if (text->isVisible()) texts.append(text->options().text);
    }
    // Buttons and badges paint their words; they carry them as accessible names.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
      const bool painted = qobject_cast<const ListItemButton*>(widget) != nullptr ||
                           widget->objectName() == u"activeSimStatusBadge"_s;
      if (painted && widget->isVisible() && !widget->accessibleName().isEmpty()) texts.append(widget->accessibleName());
    }
    QWidget* shown = window.findChild<ScanCodeAddPage*>();
    if (shown == nullptr) shown = window.findChild<ActiveSimActivatingPage*>();
    if (shown == nullptr) shown = window.findChild<ActiveSimListPage*>();
    QJsonObject report{{u"page"_s, placeOf(shown, &window)}, {u"texts"_s, texts}};
    report.insert(u"dialog"_s, placeOf(window.findChild<ConfigureSuccessDialog*>(), &window));
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
