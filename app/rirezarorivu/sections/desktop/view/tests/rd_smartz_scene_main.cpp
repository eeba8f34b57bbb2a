// rd-smartz-scene: the assistant's reminder card over a stand-in remote picture in a 1000 x 640
// window, as the screen test photographs it. VN_RD_SMARTZ_SCENE_STATE: "smooth" (the laggy-link
// card), "result" (its result card with the picture) or "calibration" (the black-border card).
// Prints the card's parts' window rectangles, and whether the remote view kept the keyboard, as
// one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cstdio>

#include "app_localizations.h"
#include "l10n.h"
#include "localization_scope.h"
#include "subview/smartz_auto_remind_popup.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The remote view: a two-colour picture that holds the keyboard focus.
class Picture final : public QWidget {
 public:
  explicit Picture(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x30, 0x60, 0x30));
    p.fillRect(QRect(0, 0, width() / 2, height()), QColor(0x60, 0x30, 0x30));
  }
};

QJsonObject partOf(const QWidget* window, const QString& name) {
  const QWidget* part = window->findChild<QWidget*>(name);
  if (part == nullptr || !part->isVisibleTo(window)) return {{u"shown"_s, false}};
  const QRect area(part->mapTo(window, QPoint(0, 0)), part->size());
  return {{u"shown"_s, true}, {u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_RD_SMARTZ_SCENE_STATE", u"smooth"_s);
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const AppLocalizations& texts = l10n();

  QWidget window;
  window.setWindowTitle(u"vn-rd-smartz-scene"_s);
  window.resize(1000, 640);
  auto* picture = new Picture(&window);
  picture->setObjectName(u"picture"_s);
  picture->setGeometry(window.rect());

  SmartZAutoRemindPopup::Options options;
  options.title = texts.rdMenuDesktopSmartZTitle();
  options.cancelText = texts.rdmenuDesktopSmartZButton2();
  options.confirmText = texts.rdmenuDesktopSmartZButton1();
  if (state == u"result"_s) {
    options.message = texts.rdMenuDesktopSmartZImproveFluencyResult2();
    options.picturePath = u"assets/images/auto_reminder/remote_desktop_dialog_message.png"_s;
    options.showCancel = false;
    options.confirmText = texts.rdmenuDesktopSmartZButton3();
  } else if (state == u"calibration"_s) {
    options.message = texts.rdmenuDesktopSmartZDetectBlackBorder();
  } else {
    options.message = texts.rdMenuDesktopSmartZImproveFluencyContent();
  }
  window.show();
  picture->setFocus();
  auto* card = new SmartZAutoRemindPopup(std::move(options), &window);
  card->setGeometry(card->placeIn(window.size()));
  card->show();
  QTimer::singleShot(800, &window, [&window, card, picture] {
    card->setGeometry(card->placeIn(window.size()));
    QJsonObject report;
    for (const QString& name : {u"smartZAutoRemindPopup"_s, u"smartZIcon"_s, u"smartZTitle"_s, u"smartZMessage"_s,
                                u"smartZPicture"_s, u"smartZCancel"_s, u"smartZConfirm"_s}) {
      report.insert(name, partOf(&window, name));
    }
    // The window may not be active under the test's window manager: what counts is that no part
    // of the card holds or can take the focus, and the remote view is still the focus widget.
    const QWidget* focus = window.focusWidget();
    bool cardTakesFocus = card->focusPolicy() != Qt::NoFocus;
    for (const QWidget* child : card->findChildren<QWidget*>()) cardTakesFocus |= child->focusPolicy() != Qt::NoFocus;
    report.insert(u"focusKept"_s, focus == picture && !cardTakesFocus);
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
