// rd-session-dialogs-scene: a session window's body with the automatic-unlock and hand-over views
// as the view model's services show them. VN_RD_SESSION_DIALOGS_STATE: "tip", "tipHover" (the
// bottom tip at rest and under the pointer), "pwdEmpty", "pwdFilled", "pwdRejected", "pwdRadios"
// (the password dialog), "inviteAll", "inviteNone" (the invitation, all ticked and none) or
// "failure" (the answer's failure dialog). Prints the view's rectangle, texts and state as one
// JSON line once it shows.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "app_localizations.h"
#include "auto_unlock_save_pwd_alert.h"
#include "auto_unlock_tips_popup.h"
#include "button/pexa_button.h"
#include "change_control_request_widget.h"
#include "checkbox/radio_group.h"
#include "dialog/pexa_alert_dialog.h"
#include "input/pexa_input.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "locale_settings_controller.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "remote_desktop_vm_services.h"
#include "router_kit_bridge.h"
#include "setup_input.h"
#include "theme_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

QJsonArray textsOf(const QWidget* root) {
  QJsonArray texts;
  QList<const QWidget*> widgets{root};
  for (const QWidget* child : root->findChildren<QWidget*>()) widgets.append(child);
  for (const QWidget* widget : widgets) {
    if (!widget->isVisibleTo(root->window())) continue;
    // A field's own value is what it holds, not what it shows (an obscured password).
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) continue;
    if (const auto* radios = qobject_cast<const RadioGroup*>(widget)) {
      for (const RadioOption& option : radios->options().options) texts.append(option.label.value_or(option.value));
      continue;
    }
    if (const auto* kitText = qobject_cast<const vn::kit::KitText*>(widget)) {
      if (!kitText->options().text.isEmpty()) texts.append(kitText->options().text);
      continue;
    }
    if (const auto* button = qobject_cast<const PexaButton*>(widget)) {
      if (!button->options().text.isEmpty()) texts.append(button->options().text);
      continue;
    }
    if (const auto* tip = qobject_cast<const AutoUnlockTipsPopup*>(widget)) {
      texts.append(tip->text());
      continue;
    }
    const QVariant text = widget->property("text");
    if (text.isValid() && !text.toString().isEmpty()) texts.append(text.toString());
  }
  return texts;
}

bool isPassword(const QString& state) { return state.startsWith(u"pwd"_s); }
bool isInvite(const QString& state) { return state.startsWith(u"invite"_s); }

void open(const QString& state, QWidget* context) {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const AppLocalizations& texts = l10n();
  if (isPassword(state)) {
    RemoteDesktopVMServices::AutoUnlockDialogRequest request;
    const bool failed = state == u"pwdRejected"_s;
    request.title = failed ? texts.unlockClientFailed() : texts.rdMenuAutoUnlock();
    request.content = failed ? texts.unlockClientReInput() : texts.unlockClientInputPassword();
    request.isFailed = failed;
    request.systemPasswordLabel = texts.unlockClientUseSystemPassword();
    if (state == u"pwdRadios"_s) request.systemPassword = u"windows-pass"_s;
    services.showAutoUnlockSavePwdAlert(context, std::move(request));
  } else if (isInvite(state)) {
    QCoro::Task<std::optional<ChangeControlInviteResult>> asking =
        services.showChangeControlRequestDialog(context, texts.rdMenuChangeControl());
  } else if (state == u"failure"_s) {
    services.showChangeControlResultDialog(context, texts.rdMenuChangeControl(),
                                           texts.rdChangeControlResultChannelLimit());
  } else {
    auto* tip = new AutoUnlockTipsPopup(texts.rdMenuAutoUnlock(), [] {}, context);
    tip->move((context->width() - tip->width()) / 2, context->height() - tip->height() - 16);
    tip->show();
    if (state == u"tipHover"_s) {
      QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
      QCoreApplication::sendEvent(tip, &enter);
    }
  }
}

// Drives the shown view into its state through its widgets; true once it is in it.
bool drive(const QString& state, QWidget& window) {
  if (state == u"pwdFilled"_s) {
    auto* alert = window.findChild<AutoUnlockSavePwdAlert*>();
    if (alert == nullptr || alert->input() == nullptr) return false;
    // Typed into the field's line editor, as a user types.
    if (alert->password().isEmpty()) {
      if (auto* editor = alert->input()->findChild<QLineEdit*>()) {
        editor->setFocus();
        QTest::keyClicks(editor, u"Secret-42"_s);
      }
    }
    return !alert->password().isEmpty();
  }
  if (state == u"inviteNone"_s) {
    auto* invite = window.findChild<ChangeControlRequestWidget*>();
    if (invite == nullptr) return false;
    if (invite->currentResult().permissionMask() != 8) {
      for (QWidget* tile : invite->tiles()) QTest::mouseClick(tile, Qt::LeftButton);
    }
    return invite->currentResult().permissionMask() == 8;
  }
  return true;
}

QWidget* shownView(QWidget& window, const QString& state) {
  QWidget* view = nullptr;
  if (isPassword(state)) {
    auto* alert = window.findChild<AutoUnlockSavePwdAlert*>();
    if (alert != nullptr) view = alert->dialog()->card();
  } else if (isInvite(state)) {
    auto* invite = window.findChild<ChangeControlRequestWidget*>();
    if (invite != nullptr) view = invite->card();
  } else if (state == u"failure"_s) {
    auto* dialog = window.findChild<PexaAlertDialog*>(u"changeControlResultDialog"_s);
    if (dialog != nullptr) view = dialog->card();
  } else {
    view = window.findChild<AutoUnlockTipsPopup*>();
  }
  return view != nullptr && view->isVisible() && view->width() > 0 ? view : nullptr;
}

QJsonObject details(QWidget& window, const QString& state) {
  QJsonObject extra;
  if (auto* alert = window.findChild<AutoUnlockSavePwdAlert*>()) {
    extra.insert(u"saveDisabled"_s, alert->saveButton()->options().disabled);
    extra.insert(u"radios"_s, alert->radios() != nullptr && alert->radios()->isVisible());
    extra.insert(u"contentBox"_s, rectOf(alert->contentBox(), &window));
    extra.insert(u"input"_s, rectOf(alert->input(), &window));
  }
  if (auto* invite = window.findChild<ChangeControlRequestWidget*>()) {
    QJsonArray glyphs;
    for (const _PermissionGlyphCheckbox* glyph : invite->glyphs()) {
      glyphs.append(QJsonObject{{u"checked"_s, glyph->isChecked()}, {u"rect"_s, rectOf(glyph, &window)}});
    }
    extra.insert(u"glyphs"_s, glyphs);
    extra.insert(u"continue"_s, rectOf(invite->continueButton(), &window));
  }
  if (auto* tip = window.findChild<AutoUnlockTipsPopup*>()) extra.insert(u"hovered"_s, tip->isHovered());
  Q_UNUSED(state)
  return extra;
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_RD_SESSION_DIALOGS_STATE");
  QApplication application(argc, argv);
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  LocaleSettingsController::instance().setCurrentLocale(vn::l10n::Locale(u"en"));
  RouterKitBridge::install();

  QWidget window;
  window.setWindowTitle(u"vn-rd-session-dialogs-scene"_s);
  window.resize(900, 600);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto body = std::make_shared<PexaMaterialPage>(
      [](QWidget* parent) -> QWidget* {
        auto* surface = new QLabel(parent);
        surface->setObjectName(u"sessionBody"_s);
        surface->setAutoFillBackground(true);
        QPalette palette = surface->palette();
        palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x80));
        surface->setPalette(palette);
        return surface;
      },
      u"/remoteScreen"_s, QVariant());
  auto* delegate = new PexaRouterDelegate({body}, u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  window.show();

  QTimer::singleShot(PexaRouterDelegate::kOpenLockMs + 200, &window, [&window, state] {
    open(state, window.findChild<QLabel*>(u"sessionBody"_s));
  });
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, state] {
    QWidget* view = shownView(window, state);
    if (view == nullptr || !drive(state, window)) return;
    poll->stop();
    // One more turn so that what the drive changed is painted before the report.
    QTimer::singleShot(150, &window, [&window, state] {
      QWidget* shown = shownView(window, state);
      if (shown == nullptr) return;
      const QJsonObject report{{u"state"_s, state},
                               {u"window"_s, QJsonObject{{u"w"_s, window.width()}, {u"h"_s, window.height()}}},
                               {u"view"_s, rectOf(shown, &window)},
                               {u"texts"_s, textsOf(shown)},
                               {u"details"_s, details(window, state)}};
      std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
  });
  poll->start(50);
  return QApplication::exec();
}
