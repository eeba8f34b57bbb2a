/*
 * Builds a contact page whose cells depend on two facts read once in the constructor: whether a
 * personal account is signed in and whether the app runs abroad. Taps go to hooks in
 * InfoPanelServices or open the feedback dialog, and a hook that is not set makes the tap do
 * nothing. The dialog and the helpdesk address are handled by coroutines that are started and not
 * awaited, so both catch standard exceptions themselves. The page also dismisses toasts when the
 * account panel closes or the page is destroyed.
 */
#include "contact_us.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "cell/pexa_cell.h"
#include "host_manager_vm.h"
#include "icon/glyph_icon.h"
#include "info_panel_services.h"
#include "l10n.h"
#include "login_account_mgr.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "problem_feedback_page.h"
#include "provider_scope.h"
#include "router_dialog.h"
#include "stack_page/pexa_page_header.h"
#include "toast/base_toast.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kClockGlyph = 59164;


// The account counts only once the login state is success; a login in progress or a missing
// account gives false.
bool signedInPersonal() {
  ILoginAccountMgr& accounts = ILoginAccountMgr::current();
  const std::shared_ptr<VNAccount> account = accounts.state() == LoginState::success ? accounts.currentAccount() : nullptr;
  return account && account->isPersonal();
}

// The ticket cell's reply-time tag: a red pill with a clock and the text.
class TicketTag final : public QWidget {
 public:
  TicketTag(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(u"ticketTag"_s);
    setAccessibleName(text);
    setMaximumWidth(150);
    const QColor red = QColor::fromRgba(ContactUs::kTicketTagColor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 1, 8, 1);
    row->setSpacing(2);
    row->addWidget(new GlyphIcon({.icon = PexaIconData(kClockGlyph), .size = 12, .color = red, .themeColor = {}}, this));
    auto* label = new QLabel(text, this);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, red);
    label->setPalette(palette);
    row->addWidget(label);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor::fromRgba(ContactUs::kTicketTagColor), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1 px pen on whole pixels and keeps the outline inside the
    // widget. A radius of half the height makes the ends round: a tag 20 high gives a box of 19
    // and a radius of 9.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  }
};

}  // namespace

// The account type is fixed here, so signing in or out while the page is open does not change its
// cells.
ContactUs::ContactUs(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), _onBack(std::move(onBack)), _personal(signedInPersonal()) {
  setObjectName(u"contactUs"_s);
  setFixedWidth(kWidth);
  const AppLocalizations& texts = l10n();
  const bool abroad = InfoPanelServices::international();
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto back = [this] {
    if (_onBack) {
      // The copy keeps the callable alive if it deletes this page.
      const std::function<void()> run = _onBack;
      run();
    } else {
      PexaRouter::pop(this);
    }
  };
  auto* header = new PexaPageHeader({.title = QString(), .isHandset = false, .showBack = true, .onBack = back}, this);
  header->installEventFilter(this);
  _header = header;
  page->addWidget(header);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget(scroll->viewport());
  body->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(8, 0, 8, 16);
  column->setSpacing(0);
  // Adds a cell to the column and to _cells, under the object name that cell() looks up. The
  // options are moved into the cell, so the title for the accessible name is read back from the
  // cell.
  const auto add = [this, column](const QString& key, PexaCell::Options options) {
    auto* cell = new PexaCell(std::move(options), column->parentWidget());
    cell->setObjectName(u"contactCell_"_s + key);
    cell->setAccessibleName(cell->options().title);
    column->addWidget(cell);
    _cells << cell;
  };

  // The hotline needs both conditions. A personal account abroad, or another account type at home,
  // gets the support page instead.
  if (_personal && !abroad) {
    add(u"vipAftersaleshotline"_s,
        {.title = texts.vipAftersaleshotline(), .subtitle = texts.vipAftersaleshotlinePhone(), .disableHover = true});
  } else {
    add(u"contactCS"_s, {.title = texts.contactCS(), .isWebLink = true, .onTap = [] {
                           const auto& open = InfoPanelServices::instance().openBrowser;
                           const QUrl url(InfoPanelLinks::supportPage(), QUrl::StrictMode);
                           // The scheme check is needed besides isValid(): a relative address such
                           // as "help/page" is a valid QUrl but has no scheme, and is not opened.
                           if (open && url.isValid() && !url.scheme().isEmpty()) open(url);
                         }});
  }
  column->addSpacing(4);
  if (!abroad) {
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* text = new QLabel(texts.customerSvcTicket(), title);
    QFont font = text->font();
    font.setPixelSize(14);
    text->setFont(font);
    text->setWordWrap(true);
    row->addWidget(text, 0);
    // The reply-time tag is for personal accounts; for others ticketTag() stays null.
    if (_personal) {
      row->addSpacing(8);
      _ticketTag = new TicketTag(texts.vipCustomerSvcTicketResp(), title);
      row->addWidget(_ticketTag, 0, Qt::AlignVCenter);
    }
    // Keeps the tag right beside the text instead of letting the row spread the two apart.
    row->addStretch(1);
    // The title is given in addition to the title widget, because add() takes the accessible name
    // from it.
    add(u"customerSvcTicket"_s, {.title = texts.customerSvcTicket(), .titleWidget = title, .isWebLink = true,
                                 .onTap = [this] {
                                   const auto& open = InfoPanelServices::instance().openTicket;
                                   if (open) open(this);
                                 }});
  }
  add(u"problemFeedback"_s, {.title = texts.problemFeedback(), .showArrow = true, .margin = QMargins(0, 4, 0, 0),
                             .onTap = [this] { openFeedbackDialog(); }});
  column->addSpacing(4);
  add(u"feedbackOptTips"_s, {.title = texts.feedbackOptTips(), .isWebLink = true, .onTap = [this] {
                               // A QCoro task starts running when it is called, and dropping the
                               // handle does not cancel it, so the request goes on after the tap
                               // handler returns.
                               QCoro::Task<> opening = openHelpdesk();
                               Q_UNUSED(opening);
                             }});
  column->addStretch(1);
  scroll->setWidget(body);
  page->addWidget(scroll, 1);

  // After the first frame: a toast of this page goes when the account panel closes.
  QTimer::singleShot(0, this, [this] {
    if (HostManagerVm* hosts = ProviderScope::maybeRead<HostManagerVm>()) {
      _hostsWatch = connect(hosts, &HostManagerVm::changed, this, [hosts] {
        // The signal reports any change of the view model, so the popup flag is checked and a
        // toast stays while the panel is open.
        if (!hosts->showAboutPopup()) BaseToast::dismiss();
      });
    }
  });
}

ContactUs::~ContactUs() {
  // Cuts the connection before the toast is dismissed; Qt would drop it by itself only later, in
  // the QObject destructor. If the timer never fired, the handle is empty and this does nothing.
  disconnect(_hostsWatch);
  BaseToast::dismiss();
}

PexaCell* ContactUs::cell(const QString& key) const {
  for (PexaCell* cell : _cells) {
    if (cell->objectName() == u"contactCell_"_s + key) return cell;
  }
  return nullptr;
}

// Shows the feedback form without the dialog's own cancel and sure buttons; closing pops the
// dialog's route. The call returns while the dialog is still open.
void ContactUs::openFeedbackDialog() {
  RouterDialog::ModalDialogOptions options;
  options.title = l10n().problemFeedback();
  options.width = kFeedbackDialogWidth;
  options.showCancelBtn = false;
  options.showSureBtn = false;
  options.bodyWidget = new ProblemFeedbackPage(false);
  options.closeCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  // The lambda captures nothing and takes its values as parameters, because parameters are copied
  // into the coroutine frame. Captures would live in the temporary lambda, which is gone once this
  // statement ends, while the coroutine may still be suspended.
  [](QPointer<QWidget> context, RouterDialog::ModalDialogOptions values) -> QCoro::Task<> {
    try {
      if (context) co_await RouterDialog::showModalDialog(context.data(), std::move(values));
    } catch (const std::exception&) {
    }
  }(this, std::move(options));
}

QCoro::Task<> ContactUs::openHelpdesk() {
  const QPointer<ContactUs> self(this);
  const InfoPanelServices& services = InfoPanelServices::instance();
  if (!services.helpdeskUrl) co_return;
  try {
    // The account type is read before the wait, and no member of the page is used after it, so the
    // browser can still open if the page was closed meanwhile.
    QCoro::Task<QString> building = services.helpdeskUrl(_personal);
    const QString address = co_await std::move(building);
    const QUrl url(address);
    // The browser hook is looked up after the wait, so the one set at that moment is used.
    const auto& open = InfoPanelServices::instance().openBrowser;
    if (url.isValid() && !url.scheme().isEmpty() && open) open(url);
  } catch (const std::exception&) {
  }
}

void ContactUs::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::theme(this).bg1);
  // Rounded on the right only.
  QPainterPath path;
  const QRectF box(rect());
  // Runs clockwise from the square top left corner. On a page 320 wide the top edge stops at x =
  // 312 and curves down to y = 8 on the right edge; the bottom right corner mirrors this.
  path.moveTo(box.topLeft());
  path.lineTo(box.right() - 8, box.top());
  path.quadTo(box.topRight(), QPointF(box.right(), box.top() + 8));
  path.lineTo(box.right(), box.bottom() - 8);
  path.quadTo(box.bottomRight(), QPointF(box.right() - 8, box.bottom()));
  path.lineTo(box.bottomLeft());
  path.closeSubpath();
  painter.drawPath(path);
}

// A left press on the header starts a window drag through the hook, and the event still reaches
// the header afterwards.
bool ContactUs::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _header && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const auto& drag = InfoPanelServices::instance().startDragging;
    if (drag) drag(this);
  }
  return QWidget::eventFilter(watched, event);
}
