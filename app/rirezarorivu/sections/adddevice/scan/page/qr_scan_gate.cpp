/*
 * Sends each scanned code to the handler for its kind and follows it through to a confirmation
 * page, a result page, an alert or a sheet. Two flags behind bindings.state keep work from
 * overlapping: handling covers a login, credit or extended-screen code in progress, dialog covers
 * the alert and the foreign-code sheet. The handlers guarded by handling stop the camera first and
 * call bindings.reset() when the code does not decode or its post fails. The page and the
 * controller can vanish during a wait, so they are held in QPointers and tested again afterwards.
 */
#include "qr_scan_gate.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "dialog/unified_alert_dialog.h"
#include "extend_screen.pb.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "qr_code_scan_utils.h"
#include "router_dialog.h"
#include "scan_code_controller.h"
#include "scan_code_services.h"
#include "sim_qr_scan_gate.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using pexa::vornic::extendscreen::dto::ScreenExtendSend;

namespace {

// The look above `widget`; the engine's root look for a widget not placed under one yet.
const PexaThemeExtension& gateColours(const QWidget* widget) {
  // The lookup may throw for a widget outside a themed tree; catching it here lets painting and
  // building go on with the current theme.
  try {
    return PexaThemeFunction::theme(widget);
  } catch (const std::exception&) {
    return PexaThemeFunction::currentTheme();
  }
}

// Both the card's fixed width and the basis for wrapping its text: less 24 of margin on either
// side, 352 remain for a line.
constexpr int kSheetSide = 400;

ScanCodeServices& gateServices() { return ScanCodeServices::instance(); }

// The QPointer reads as null once the controller is destroyed, so handlers can call this without a
// check of their own.
void stopCamera(const QPointer<ScanCodeController>& controller) {
  if (controller) controller->stop();
}

// The text of a JSON value read as an integer: a number or a text of one; 0 otherwise.
qint64 integerOf(const QJsonValue& value) {
  // A fraction is cut, so 12.9 gives 12. Below, the text " 42 " gives 42, while "4.5", a boolean
  // or a missing value gives 0, because none of them parses as a whole number.
  if (value.isDouble()) return static_cast<qint64>(value.toDouble());
  bool ok = false;
  const qint64 number = value.toString().trimmed().toLongLong(&ok);
  return ok ? number : 0;
}

// A text field of a code's payload: missing gives the empty text, another type is an error.
struct TextFieldError final : std::exception {
  const char* what() const noexcept override { return "a text field of another type"; }
};
// Throws on a wrong type, so a number where text is expected rejects the code instead of passing
// as empty. Callers need a try block around it; the handlers turn the exception into the same
// outcome as a payload that does not decode.
QString textField(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isString()) throw TextFieldError();
  return value.toString();
}

// At most two lines of `text` at `width`, the second cut with an ellipsis.
QString twoLines(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList lines;
  int consumed = 0;
  while (lines.size() < 2) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // Setting the width is what breaks the line; textLength() means nothing before it.
    line.setLineWidth(width);
    // The second line takes everything from its start to the end of the text and lets elidedText
    // cut it. If the first line holds 40 of 100 characters, the other 60 are offered to the second
    // and an ellipsis replaces what does not fit in the width.
    if (lines.size() == 1) {
      lines << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
      consumed = static_cast<int>(text.size());
    } else {
      lines << text.mid(line.textStart(), line.textLength());
      consumed = line.textStart() + line.textLength();
    }
  }
  layout.endLayout();
  Q_UNUSED(consumed);
  // The explicit line break keeps the split computed here, so the label shows the same two lines.
  return lines.join(u'\n');
}

// The sheet's card: the dialog background of the theme, rounded.
class SheetCard final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The colour is looked up at each paint rather than stored, so a repaint after a theme change
  // picks up the new background.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gateColours(this).bg4);
    painter.drawRoundedRect(rect(), 12, 12);
  }
};

}  // namespace

// An absent value leaves its key out of the map, while a present but empty one is still inserted.
// The web login passes key and platform; the other two logins pass platform and authCode.
QVariantMap qrcodeLoginArguments(const std::optional<QString>& key, const std::optional<QString>& platform,
                                 const std::optional<QString>& authCode) {
  QVariantMap map;
  if (key) map.insert(u"key"_s, *key);
  if (platform) map.insert(u"platform"_s, *platform);
  if (authCode) map.insert(u"authCode"_s, *authCode);
  return map;
}

// Text fields are strict and numbers lenient: a host_name that is a number throws TextFieldError,
// whereas a now_time of "1700" and 1700 give the same value and an unreadable one gives 0. Call it
// inside a try block, as extendScreenHandle does.
ScreenExtendSend QrScanGate::extendScreenSendOf(const QJsonObject& params) {
  ScreenExtendSend message;
  message.set_pcname(textField(params, u"host_name"_s).toStdString());
  message.set_seed(textField(params, u"seed"_s).toStdString());
  message.set_clientid(textField(params, u"client_id"_s).toStdString());
  message.set_nowtime(integerOf(params.value(u"now_time"_s)));
  // The field is 32 bits wide, so the 64-bit value is narrowed here.
  message.set_seedttl(static_cast<qint32>(integerOf(params.value(u"seed_ttl"_s))));
  message.set_lasttime(integerOf(params.value(u"last_time"_s)));
  message.set_fastcode(textField(params, u"fastcode"_s).toStdString());
  return message;
}

QCoro::Task<> QrScanGate::dispatchBarcodes(QWidget* page, QList<ScannedBarcode> barcodes, ScanCodeController* camera,
                                           QrScanDispatchBindings bindings) {
  const QPointer<QWidget> context(page);
  const QPointer<ScanCodeController> controller(camera);
  // Read once for the whole batch, so all barcodes of one detection are classified against the
  // same hosts.
  const QrScanHosts hosts = QrScanHosts::fromSettings();
  for (const ScannedBarcode& barcode : barcodes) {
    // An earlier barcode's handler may have closed the scanner while it was awaited; the rest of
    // the batch is then dropped.
    if (context.isNull()) co_return;
    const QString raw = barcode.rawValue.value_or(QString());
    // Classification sees both the raw and the displayed value, but most handlers get the raw text
    // alone, empty when the barcode had none.
    switch (vn::qrscan::classify(barcode.rawValue, barcode.displayValue, hosts)) {
      case QrCodeKind::webLogin: {
        QCoro::Task<> handling = loginHandle(context, raw, controller, bindings);
        co_await std::move(handling);
        break;
      }
      case QrCodeKind::scanLogin: {
        QCoro::Task<> handling = authScanLoginHandle(context, raw, controller, bindings);
        co_await std::move(handling);
        break;
      }
      // Both kinds share one handler, which does its own check for "#vnid." and returns without
      // effect when the mark is absent.
      case QrCodeKind::clientLogin:
      case QrCodeKind::shortLink: {
        QCoro::Task<> handling = authLoginVnidHandle(context, raw, controller, bindings);
        co_await std::move(handling);
        break;
      }
      // Recognised but only logged: neither the camera nor a flag is touched, so scanning goes on.
      case QrCodeKind::projection:
        VnLogger::info(u"[qr_scan_gate] [recordHandle] a screen-casting code"_s);
        break;
      // This handler takes the whole barcode and bindings.resetControl in place of the full
      // bindings.
      case QrCodeKind::sim: {
        QCoro::Task<> handling =
            SimQrScanGate::handleBuiltInScanSimBarcode(context, barcode, controller, bindings.resetControl);
        co_await std::move(handling);
        break;
      }
      // Ends in the alert, without the handling flag or a camera stop; the dialog flag alone keeps
      // a second alert from opening.
      case QrCodeKind::viewAd: {
        const AppLocalizations& texts = getLocalizations(context);
        QCoro::Task<> showing =
            showUnsupportedDialog(bindings, texts.ohosUnsupportedScanViewAd(), context, texts.scanViewAd());
        co_await std::move(showing);
        break;
      }
      case QrCodeKind::credit: {
        QCoro::Task<> handling = creditScanHandle(context, raw, controller, bindings);
        co_await std::move(handling);
        break;
      }
      case QrCodeKind::extendScreen: {
        QCoro::Task<> handling = extendScreenHandle(context, raw, controller, bindings);
        co_await std::move(handling);
        break;
      }
      case QrCodeKind::foreign: {
        QCoro::Task<> showing = otherScanHandle(context, raw, bindings);
        co_await std::move(showing);
        break;
      }
    }
  }
}

// Posts the id from the code, then opens the confirmation page with the key the services hold. A
// refusal and an exception both leave ok false and take the same way back to scanning.
QCoro::Task<> QrScanGate::loginHandle(QPointer<QWidget> context, QString raw, QPointer<ScanCodeController> controller,
                                      QrScanDispatchBindings bindings) {
  if (bindings.state->handling) co_return;
  // Raised before the first wait, so a detection that arrives while the post is running returns at
  // the check above.
  bindings.state->handling = true;
  stopCamera(controller);
  bool ok = false;
  try {
    QCoro::Task<bool> posting = gateServices().postQrcodeId(vn::qrscan::webLoginId(raw));
    ok = co_await std::move(posting);
  } catch (const std::exception& error) {
    VnLogger::info(u"[qr_scan_gate] [loginHandle] "_s + QString::fromUtf8(error.what()));
  }
  bindings.state->handling = false;
  if (!ok) {
    bindings.reset();
    co_return;
  }
  // Read only after a successful post; on failure the handler has already returned and no key is
  // passed on.
  const QString key = gateServices().webKey();
  // The post may outlast the page, and a confirmation must not be pushed from a page that has
  // gone.
  if (context.isNull()) co_return;
  QCoro::Task<QVariant> confirming =
      gateServices().pushNamed(context, u"/authLogin"_s, qrcodeLoginArguments(key, u"Web"_s, std::nullopt));
  co_await std::move(confirming);
}

QCoro::Task<> QrScanGate::authScanLoginHandle(QPointer<QWidget> context, QString raw,
                                              QPointer<ScanCodeController> controller, QrScanDispatchBindings bindings) {
  if (!raw.contains(u"scan_login."_s) || bindings.state->handling) co_return;
  bindings.state->handling = true;
  stopCamera(controller);
  QString authCode;
  QString platform;
  try {
    const std::optional<QJsonObject> payload = vn::qrscan::scanLoginPayload(raw);
    // A payload that does not decode is thrown into the same catch as a field of the wrong type,
    // so both are logged and reset in one place.
    if (!payload) throw TextFieldError();
    authCode = textField(*payload, u"auth_code"_s);
    platform = textField(*payload, u"platform"_s);
  } catch (const std::exception&) {
    VnLogger::info(u"[qr_scan_gate] [authScanLoginHandle] the payload does not decode"_s);
    bindings.state->handling = false;
    bindings.reset();
    co_return;
  }
  // Decoding is done and the flag is lowered before the waits that follow; the camera stays
  // stopped, since reset() is called only on failure.
  bindings.state->handling = false;
  // The code is reported as received before the confirmation page opens, so the order of these two
  // waits matters.
  QCoro::Task<> telling = gateServices().postAuthCodeReceived(authCode);
  co_await std::move(telling);
  if (context.isNull()) co_return;
  QCoro::Task<QVariant> confirming =
      gateServices().pushNamed(context, u"/authLogin"_s, qrcodeLoginArguments(std::nullopt, platform, authCode));
  co_await std::move(confirming);
}

QCoro::Task<> QrScanGate::authLoginVnidHandle(QPointer<QWidget> context, QString raw,
                                              QPointer<ScanCodeController> controller, QrScanDispatchBindings bindings) {
  // A code that names "vnid" without the client's mark is not ours to read.
  if (!raw.contains(u"#vnid."_s) || bindings.state->handling) co_return;
  // From here each way out has to lower the flag again: a refused or failed post does so before
  // reset(), a good one after the code has been reported.
  bindings.state->handling = true;
  stopCamera(controller);
  bool ok = false;
  try {
    QCoro::Task<bool> posting = gateServices().postQrcodeVnid(vn::qrscan::clientLoginId(raw));
    ok = co_await std::move(posting);
  } catch (const std::exception& error) {
    VnLogger::info(u"[qr_scan_gate] [authLoginVnidHandle] "_s + QString::fromUtf8(error.what()));
  }
  if (!ok) {
    bindings.state->handling = false;
    bindings.reset();
    co_return;
  }
  // Platform and code are copied into locals before the next wait, so the page opens with the same
  // code that was reported.
  const QString platform = gateServices().vnidPlatform();
  const QString authCode = gateServices().vnidAuthCode();
  QCoro::Task<> telling = gateServices().postAuthCodeReceived(authCode);
  co_await std::move(telling);
  // Lowered later than in authScanLoginHandle: the flag also covers the report of the auth code.
  bindings.state->handling = false;
  if (context.isNull()) co_return;
  QCoro::Task<QVariant> confirming =
      gateServices().pushNamed(context, u"/authLogin"_s, qrcodeLoginArguments(std::nullopt, platform, authCode));
  co_await std::move(confirming);
}

// There is no wait between raising and lowering the flag; its use here is to hold the code back
// while another handler is still at work. The result goes through replaceScanner, where the login
// handlers push a page on top of the scanner.
QCoro::Task<> QrScanGate::creditScanHandle(QPointer<QWidget> context, QString raw,
                                           QPointer<ScanCodeController> controller, QrScanDispatchBindings bindings) {
  if (bindings.state->handling) co_return;
  bindings.state->handling = true;
  stopCamera(controller);
  const std::optional<QJsonObject> params = vn::qrscan::creditParams(raw);
  bindings.state->handling = false;
  if (!params) {
    VnLogger::info(u"[qr_scan_gate] [creditScanHandle] the parameters do not decode"_s);
    bindings.reset();
    co_return;
  }
  if (context.isNull()) co_return;
  gateServices().replaceScanner(context, u"/creditQrResult"_s, params->toVariantMap());
}

// Reads the parameters, checks that the code belongs to the signed-in user, hands the message to
// the services and leaves the scanner. Three outcomes: reset when the code cannot be read, an
// alert when the user differs, and a pop when it is accepted.
QCoro::Task<> QrScanGate::extendScreenHandle(QPointer<QWidget> context, QString raw,
                                             QPointer<ScanCodeController> controller, QrScanDispatchBindings bindings) {
  if (bindings.state->handling) co_return;
  bindings.state->handling = true;
  stopCamera(controller);
  const std::optional<QJsonObject> params = vn::qrscan::extendScreenParams(raw);
  std::optional<ScreenExtendSend> message;
  QString userId;
  // Both the user id and the message fields can throw on a wrong type. Either way message ends up
  // unset, just as when there are no parameters, and the single check below covers all these
  // cases.
  try {
    if (params) {
      userId = textField(*params, u"user_id"_s);
      message = extendScreenSendOf(*params);
    }
  } catch (const std::exception&) {
    message.reset();
  }
  if (!message) {
    VnLogger::info(u"[qr_scan_gate] [extendScreenHandle] the parameters do not decode"_s);
    bindings.state->handling = false;
    bindings.reset();
    co_return;
  }
  // An empty id is a mismatch in its own right; otherwise a code without user_id would equal an
  // empty id from the services.
  if (userId.isEmpty() || userId != gateServices().signedInUserId()) {
    // Lowered before the alert, which is guarded by the dialog flag instead and may stay open for
    // long.
    bindings.state->handling = false;
    if (context.isNull()) co_return;
    const AppLocalizations& texts = getLocalizations(context);
    QCoro::Task<> showing =
        showUnsupportedDialog(bindings, texts.extendScreenMismatchUser(), context, texts.extendScreen());
    co_await std::move(showing);
    co_return;
  }
  gateServices().handleExtendScreenSend(*message);
  bindings.state->handling = false;
  // The scanner is closed only if it still exists; the message has been handed over either way.
  if (context) PexaRouter::pop(context);
}

QCoro::Task<> QrScanGate::showUnsupportedDialog(QrScanDispatchBindings bindings, QString text, QWidget* page,
                                                QString title) {
  const QPointer<QWidget> context(page);
  // Returning here also skips the way back to "/info" at the end, so a second request leaves the
  // open dialog and the page as they are.
  if (context.isNull() || bindings.state->dialog) co_return;
  // Changes go through bindings.set, and the lambda holds its own copy of state rather than a
  // reference into this call.
  bindings.set([state = bindings.state] { state->dialog = true; });
  // Taken from the window, not the page: a window 1000 wide gives 448, one 360 wide gives 360.
  const int width = unsupportedDialogWidth(context->window()->width());
  auto builder = [title, text, width](QWidget* parent) -> QWidget* {
    // Confirm and the close glyph both close the alert.
    auto self = std::make_shared<QPointer<QWidget>>();
    // The callbacks must be in the options before the alert exists, so they share a holder that is
    // filled right after construction. The QPointer inside turns null when the alert is destroyed,
    // which makes a late call do nothing.
    auto close = [self] {
      if (*self) PexaRouter::hideDialog(*self);
    };
    UnifiedAlertDialog::Options alert;
    alert.context = parent;
    alert.title = title;
    alert.content = text;
    alert.sureText = getLocalizations(parent).confirm();
    alert.showCancelBtn = false;
    alert.width = width;
    alert.sureCallback = close;
    alert.closeCallback = close;
    auto* dialog = new UnifiedAlertDialog(std::move(alert), parent);
    dialog->setObjectName(u"qrScanUnsupportedDialog"_s);
    *self = dialog;
    return dialog;
  };
  try {
    RouterDialog::DialogOptions options;
    // Black at 138 of 255, about 54 percent opaque; the foreign-code sheet uses the same shade.
    options.barrierColor = QColor(0, 0, 0, 138);
    options.name = u"/qrScanUnsupported"_s;
    QCoro::Task<QVariant> showing = RouterDialog::showDialog(std::move(builder), context, options);
    co_await std::move(showing);
  } catch (const std::exception& error) {
    VnLogger::error(u"[qr_scan_gate] [_showUnsupportedDialog] "_s + QString::fromUtf8(error.what()));
  }
  // Reached after a normal close and after an exception alike, so a failed dialog does not block
  // later ones.
  bindings.set([state = bindings.state] { state->dialog = false; });
  if (context) gateServices().popUntilInfo(context);
}

// Builds the card only; showing it and tracking the dialog flag are left to otherScanHandle. Texts
// and colours come from parent, while page is kept for navigation and messages.
QWidget* QrScanGate::notVornicQrcodeBody(QWidget* page, const QString& raw, QWidget* parent) {
  const QPointer<QWidget> context(page);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* card = new SheetCard(parent);
  card->setObjectName(u"qrScanForeignSheet"_s);
  card->setMaximumSize(kSheetSide, kSheetSide);
  card->setFixedWidth(kSheetSide);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(16);
  auto* title = new QLabel(texts.urlNotFromVornic(), card);
  title->setObjectName(u"qrScanForeignTitle"_s);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(vn::kit::font(card, 16, QFont::DemiBold));
  title->setWordWrap(true);
  auto* text = new QLabel(card);
  text->setObjectName(u"qrScanForeignText"_s);
  text->setAlignment(Qt::AlignCenter);
  text->setFont(vn::kit::font(card, 14));
  // Measured with the label's own font, so the font has to be set first. The tooltip below keeps
  // the full text that the two lines may cut.
  text->setText(twoLines(raw, text->font(), kSheetSide - 48));
  text->setToolTip(raw);
  const PexaThemeExtension& colours = gateColours(parent);
  QPalette palette = card->palette();
  // One palette is altered step by step; setPalette copies it, so the title keeps its colour when
  // the next line changes the palette for the text.
  palette.setColor(QPalette::WindowText, colours.text1);
  title->setPalette(palette);
  palette.setColor(QPalette::WindowText, colours.text2);
  text->setPalette(palette);
  auto* divider = new QWidget(card);
  divider->setFixedHeight(1);
  // A plain QWidget does not paint its Window colour by itself; without this the one-pixel divider
  // would not show.
  divider->setAutoFillBackground(true);
  palette.setColor(QPalette::Window, colours.border1);
  divider->setPalette(palette);
  column->addWidget(title);
  column->addWidget(text);
  column->addWidget(divider);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  const QPointer<QWidget> sheet(card);
  // Hides the sheet first and only then returns the page to "/info". Either part is skipped if its
  // widget has gone.
  auto leave = [context, sheet] {
    if (sheet) PexaRouter::hideDialog(sheet);
    if (context) gateServices().popUntilInfo(context);
  };
  // The button is built once to learn its size and then given the final options. A hint of 70
  // becomes 78 and is raised to 88; a hint of 100 becomes 108.
  auto button = [card, buttons](const QString& label, BtnType type, std::function<void()> onTap) {
    PexaButtonOptions options;
    options.text = label;
    options.type = type;
    options.onTap = std::move(onTap);
    auto* made = new PexaButton(options, card);
    // The kit keeps a height only together with a width: each label whole, at least 88 wide.
    options.width = std::max(88, made->sizeHint().width() + 8);
    options.height = 36;
    made->setOptions(std::move(options));
    made->setAccessibleName(label);
    buttons->addWidget(made);
    return made;
  };
  button(texts.openByBrowser(), BtnType::primary, [raw, context, sheet, leave] {
    // The inner lambda captures nothing and takes its values as parameters, because a coroutine
    // copies parameters into its frame. Captures would live in the temporary lambda and be gone
    // after the first wait.
    [](QString address, QPointer<QWidget> page, QPointer<QWidget> where, std::function<void()> done) -> QCoro::Task<> {
      const QUrl url(address.trimmed(), QUrl::StrictMode);
      // Only web addresses leave the app: a "file:" or another scheme would start a local handler.
      bool can = false;
      // The system is asked only about addresses that pass this test; for others can stays false
      // and the failure message is shown.
      if (vn::qrscan::isBrowserAddress(address)) {
        QCoro::Task<bool> asking = gateServices().canLaunch(url);
        can = co_await std::move(asking);
      }
      if (!can) {
        // The message goes on the sheet while it is open and on the page otherwise. The sheet is
        // not closed, so the user can still copy the text.
        QWidget* at = where ? where.data() : page.data();
        if (at) gateServices().toast(at, getLocalizations(at).openBrowserFailed());
        co_return;
      }
      // canLaunch was a wait, so the page may have gone by now; the browser is then not opened.
      if (page.isNull()) co_return;
      QCoro::Task<bool> opening = gateServices().openBrowser(url);
      const bool opened = co_await std::move(opening);
      if (!opened) {
        QWidget* at = where ? where.data() : page.data();
        if (at) gateServices().toast(at, getLocalizations(at).openBrowserFailed());
        co_return;
      }
      // Only a browser that really opened closes the sheet and leaves the scanner.
      done();
    }(raw, context, sheet, leave);
  })->setObjectName(u"qrScanForeignOpen"_s);
  button(texts.copy(), BtnType::border, [raw, context, sheet, leave] {
    gateServices().copy(raw);
    // The page comes first here, the reverse of the browser button, because leave() hides the
    // sheet right after the message.
    QWidget* at = context ? context.data() : sheet.data();
    if (at) gateServices().toast(at, getLocalizations(at).copySuccess());
    leave();
  })->setObjectName(u"qrScanForeignCopy"_s);
  button(texts.close(), BtnType::border, leave)->setObjectName(u"qrScanForeignClose"_s);
  column->addLayout(buttons);
  return card;
}

// Neither stops the camera nor raises handling, so the same code may be detected again while the
// sheet is open; the dialog flag turns those repeats away.
QCoro::Task<> QrScanGate::otherScanHandle(QWidget* page, QString raw, QrScanDispatchBindings bindings) {
  const QPointer<QWidget> context(page);
  if (context.isNull() || bindings.state->dialog) co_return;
  bindings.set([state = bindings.state] { state->dialog = true; });
  RouterDialog::ModalDialogOptions options;
  // The holder takes whatever size the route gives it and centres the card, which keeps its fixed
  // width.
  options.builder = [context, raw](QWidget* parent) -> QWidget* {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notVornicQrcodeBody(context, raw, holder), 0, Qt::AlignCenter);
    return holder;
  };
  options.barrierColor = QColor(0, 0, 0, 138);
  // Lowers the flag as soon as the route is asked to pop, ahead of the reset after the wait.
  // Setting it to false twice does no harm.
  options.onWillPop = [bindings] { bindings.set([state = bindings.state] { state->dialog = false; }); };
  try {
    // The wait lasts until the sheet has closed, which also holds back the next barcode of the
    // same batch.
    QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(context, std::move(options));
    co_await std::move(showing);
  } catch (const std::exception& error) {
    VnLogger::error(u"[qr_scan_gate] [otherScanHandle] "_s + QString::fromUtf8(error.what()));
  }
  // However the sheet went (a button, the barrier, back), a later foreign code may open it again.
  bindings.set([state = bindings.state] { state->dialog = false; });
}
