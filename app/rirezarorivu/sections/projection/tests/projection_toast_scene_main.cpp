// The casting page's toasts on a plain window, for the screen test: VN_PROJECTION_TOAST_STATE
// "expired" connects with a code the back end no longer knows, "frequent" refreshes four times.
// Prints {"state", "toast": {x, y, w, h}} once the toast shows.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <cstdio>

#include "localization_scope.h"
#include "projection_handlers.h"
#include "projection_services.h"
#include "projection_view_model.h"
#include "toast/base_toast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SceneServices final : public ProjectionServices {
 public:
  bool isServiceConnected() override { return false; }
  QString accountName() override { return u"demo"_s; }
  QCoro::Task<std::optional<MirrorCastCode>> getProjectionCode(QString, QString) override {
    MirrorCastCode code;
    code.castCode = u"112233"_s;
    co_return code;
  }
  QCoro::Task<std::optional<MirrorCastCode>> triggerProjectionCode(QString, QString, QString, std::optional<QString>,
                                                                   QString) override {
    throw MirrorCastCodeExpiredException();
    co_return std::nullopt;
  }
  QString qrCodeFilePath() override { return {}; }
};

QCoro::Task<> run(QWidget* window, ProjectionViewModel* viewModel, QString state) {
  if (state == u"expired"_s) {
    co_await ProjectionHandlers::handleConnect(window, viewModel, u"654321"_s, std::nullopt);
  } else {
    for (int i = 0; i < 4; ++i) co_await ProjectionHandlers::handleRefresh(window, viewModel);
  }
  ToastWidget* toast = BaseToast::toastWidget();
  QJsonObject report{{u"state"_s, state}};
  if (toast != nullptr) {
    const QRect box(toast->mapTo(window, QPoint(0, 0)), toast->size());
    report.insert(u"toast"_s, QJsonObject{{u"x"_s, box.x()}, {u"y"_s, box.y()}, {u"w"_s, box.width()}, {u"h"_s, box.height()}});
  }
  std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  LocalizationScope texts(vn::l10n::Locale::fromString(u"en"_s));
  ProjectionServices::install(std::make_shared<SceneServices>());
  QWidget window;
  window.setWindowTitle(u"Projection toasts"_s);
  window.resize(720, 480);
  window.setAutoFillBackground(true);
  window.setStyleSheet(u"background: white;"_s);
  window.show();
  ProjectionViewModel viewModel;
  const QString state = qEnvironmentVariable("VN_PROJECTION_TOAST_STATE", u"expired"_s);
  QTimer::singleShot(300, &window, [&] { run(&window, &viewModel, state); });
  return app.exec();
}
