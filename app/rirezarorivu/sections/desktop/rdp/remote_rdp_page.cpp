/*
 * Builds a page with a themed background and a centred label that stays hidden until an RDP error
 * arrives. The constructor registers a handler on the method channel, which passes each
 * "onRdpEvent" call to the page. The page asks the view model what the event means and shows the
 * label only if it gets an error text back.
 */
#include "remote_rdp_page.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "engine_method_channel.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "remote_rdp_vm.h"
#include "vn_rdp.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Falls back to the current theme when no PexaTheme is found for the widget, so the page can also
// be drawn outside a themed tree.
const PexaThemeExtension& themeOf(const QWidget* widget) {
  if (PexaTheme::maybeOf(widget) != nullptr) return PexaThemeFunction::theme(widget);
  return PexaThemeFunction::currentTheme();
}

}  // namespace

RemoteRDPPage::RemoteRDPPage(QString remoteId, QWidget* parent)
    : QWidget(parent), _viewModel(RemoteRDPVM::create(std::move(remoteId))) {
  setObjectName(u"remoteRdpPage"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 0, 24, 0);
  _errorLabel = new QLabel(this);
  _errorLabel->setObjectName(u"rdpErrorText"_s);
  _errorLabel->setAlignment(Qt::AlignCenter);
  _errorLabel->setWordWrap(true);
  QFont font = _errorLabel->font();
  font.setPixelSize(16);
  _errorLabel->setFont(font);
  // Two lines at most.
  _errorLabel->setMaximumHeight(QFontMetrics(font).lineSpacing() * 2 + 2);
  _errorLabel->hide();
  layout->addStretch(1);
  layout->addWidget(_errorLabel);
  layout->addStretch(1);

  // Becomes null once the page is destroyed. The handler then skips the event but still answers
  // the call with success.
  const QPointer<RemoteRDPPage> self(this);
  vn::toolkit::EngineMethodChannel(QString::fromLatin1(VnRdp::kChannel))
      .setMethodCallHandler(
          [self](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
            if (call.method != u"onRdpEvent"_s) {
              result.notImplemented();
              return;
            }
            const QVariantMap arguments = call.arguments.toMap();
            if (self) self->onRdpEvent(arguments.value(u"event"_s).toString(), arguments.value(u"info"_s));
            result.success();
          },
          this);
}

RemoteRDPPage::~RemoteRDPPage() = default;

void RemoteRDPPage::onRdpEvent(const QString& event, const QVariant& info) {
  const std::optional<QString> error = _viewModel->onRdpEvent(event, info);
  // An event without an error changes nothing, so an error text already shown stays.
  if (!error) return;
  _errorText = error;
  _errorLabel->setText(*error);
  // HexArgb writes #AARRGGBB, which keeps the colour's alpha in the style sheet.
  _errorLabel->setStyleSheet(u"color: %1;"_s.arg(themeOf(this).text1.name(QColor::HexArgb)));
  _errorLabel->show();
}

void RemoteRDPPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), themeOf(this).bg2);
}
