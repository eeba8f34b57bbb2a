/*
 * Lists the saved accounts as rows and starts switching, removing and adding through
 * AccountSetupServices. loadList awaits the accounts, stores them with their token states and
 * calls rebuild, which replaces the row widgets; the rows carry indexes into _accounts, so list
 * and rows have to change together. A tap runs through tapRow and changeAccount to the
 * confirmation, and only its sure callback reaches sureChangeAccount. Tasks and timers can outlast
 * the dialog, so they hold a QPointer to it or do without it.
 */
#include "switch_account_dialog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "account_helper.h"
#include "account_info_widget.h"
#include "account_setup_services.h"
#include "account_window_handlers.h"
#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "hover/pexa_hover_icon_widget.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_router.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "l10n.h"
#include "text/pexa_link.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kAddGlyph = 59081;
constexpr int kDeleteGlyph = 59068;
constexpr QRgb kAccent = 0xFF3773F5;
// The events tracked here share this action; the value passed after it tells them apart.
const QString kDialogAction = u"账号信息_切换账号_确认弹窗"_s;

// Starts a task that nobody awaits. The empty continuation hangs on qApp, not on the dialog, so a
// task that touches the dialog after a suspension has to check by itself that it still exists.
void runSwitchTask(QCoro::Task<> task) { QCoro::connect(std::move(task), qApp, [] {}); }

// Empty when nobody is signed in. Callers test for that before comparing, or a saved account
// without an id would count as the current one.
QString currentUserId() {
  std::shared_ptr<VNAccount> account = signedInAccount();
  return account ? account->userid() : QString();
}

QString currentName() {
  std::shared_ptr<VNAccount> account = signedInAccount();
  return account ? account->name() : QString();
}

// The plan's name in the app's language.
QString serviceNameStr(const VNAccount& account, const QString& locale) {
  const QCborMap names = account.serviceName();
  // "zh" reads the entry "zh_cn", "zh_TW" reads "zh_tw", and any other locale reads "en". A
  // missing entry gives an empty string, with no second language tried.
  const QString key = locale == u"zh"_s ? u"zh_cn"_s : locale == u"zh_TW"_s ? u"zh_tw"_s : u"en"_s;
  return names.value(key).toString();
}

// The account's service icon: the initial of its name on a tinted disc.
class ServiceIconDisc final : public QWidget {
 public:
  // An empty name has an empty initial, which leaves the plain disc.
  ServiceIconDisc(QString name, QWidget* parent) : QWidget(parent), _initial(name.left(1).toUpper()) {
    setFixedSize(32, 32);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFFE3ECFE));
    painter.drawEllipse(rect());
    painter.setPen(QColor::fromRgba(kAccent));
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, _initial);
  }

 private:
  QString _initial;
};

// One saved account: hover highlight, tap, and for the current one the accent tint and outline.
class AccountRow final : public QWidget {
 public:
  AccountRow(bool current, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _current(current), _onTap(std::move(onTap)) {
    setFixedHeight(SwitchAccountDialog::kRowHeight);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide outline on whole pixels, so it is sharp and not cut
    // at the edge: a 60-high row gets a box from 0.5 to 59.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The current row is tested first, so hovering does not change its look.
    if (_current) {
      QColor tint = QColor::fromRgba(kAccent);
      tint.setAlpha(20);
      painter.setBrush(tint);
      painter.setPen(QPen(QColor::fromRgba(kAccent), 1));
      painter.drawRoundedRect(box, 6, 6);
    } else if (underMouse()) {
      painter.setBrush(vn::kit::theme(this).fill2);
      painter.setPen(Qt::NoPen);
      painter.drawRoundedRect(box, 6, 6);
    }
  }
  // paintEvent reads the hover state from underMouse(), so entering and leaving only have to ask
  // for a repaint.
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Qt delivers the release to the widget that was pressed, even with the pointer elsewhere by
    // then. The rect test lets the user drag off the row to call the tap off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  bool _current;
  std::function<void()> _onTap;
};

QPointer<SwitchAccountDialog>& openDialog() {
  static QPointer<SwitchAccountDialog> dialog;
  return dialog;
}

}  // namespace

SwitchAccountDialog::SwitchAccountDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(u"switchAccountDialog"_s);
  // The card is 400 high; its header and padding take the rest.
  setMinimumHeight(kHeight - 110);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  // showDialog creates this widget without a parent, and the lookup then starts from the widget
  // itself.
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  PexaLink::Options add;
  add.title = texts.addAccount();
  add.prefixBuilder = [](const QColor& colour) -> QWidget* {
    PexaHoverIconWidget::Options icon;
    icon.icon = PexaIconData(kAddGlyph);
    icon.size = 14;
    icon.padding = 0;
    icon.color = colour;
    auto* widget = new PexaHoverIconWidget(std::move(icon));
    // The icon lets clicks through to the link beneath it, so a click on the glyph counts as a
    // click on the link.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
  };
  add.onTap = [this] { addAccount(); };
  auto* addLink = new PexaLink(std::move(add), this);
  addLink->setObjectName(u"addAccountLink"_s);
  auto* addLine = new QHBoxLayout;
  addLine->addWidget(addLink);
  addLine->addStretch(1);
  layout->addLayout(addLine);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _list = new QWidget(_scroll);
  _listLayout = new QVBoxLayout(_list);
  // The right margin keeps a gap between the rows and the scroll bar, which is permanently shown.
  _listLayout->setContentsMargins(0, 0, 8, 0);
  _listLayout->setSpacing(8);
  _scroll->setWidget(_list);
  layout->addWidget(_scroll, 1);
  openDialog() = this;
  const QPointer<SwitchAccountDialog> self(this);
  // The destructor does not take this handler back, so the handler checks the guard and does
  // nothing once the dialog is gone.
  AccountWindowHandlers::setOnHandled([self] {
    if (self) runSwitchTask(self->loadList());
  });
  // The constructor does not wait for the result: if the service suspends, the dialog appears with
  // an empty list and fills later.
  runSwitchTask(loadList());
}

SwitchAccountDialog::~SwitchAccountDialog() {
  // Only the dialog's own entry is cleared; one built later has already put itself there and has
  // to stay registered.
  if (openDialog() == this) openDialog() = nullptr;
}

// Reloads everything from the service. Each finished load replaces the list, the token states and
// the rows, so with two overlapping loads the one that finishes last decides what is shown.
QCoro::Task<> SwitchAccountDialog::loadList() {
  const QPointer<SwitchAccountDialog> self(this);
  AccountSetupServices services = AccountSetupServices::current();
  auto loading = services.loadHistoryAccounts();
  QList<std::shared_ptr<VNAccount>> accounts = co_await std::move(loading);
  // The dialog can be destroyed during the wait; from here on members are used, so the task has to
  // stop.
  if (!self) co_return;
  // The token states have to be worked out before the next line moves the list away.
  _tokenValid = AccountHelper::handleAccountListTokenValid(accounts);
  _accounts = std::move(accounts);
  rebuild();
}

// The layout ends with a stretch, whose item has no widget and is skipped: three accounts make
// four layout items but three rows.
QList<QWidget*> SwitchAccountDialog::rows() const {
  QList<QWidget*> found;
  for (int i = 0; i < _listLayout->count(); ++i) {
    if (QWidget* widget = _listLayout->itemAt(i)->widget()) found << widget;
  }
  return found;
}

void SwitchAccountDialog::rebuild() {
  // takeAt hands over the layout item, which must be deleted here. The row goes through
  // deleteLater because a rebuild can be reached from a click inside that very row; hiding and
  // unparenting it first takes it out of the list at once.
  while (QLayoutItem* item = _listLayout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
  const AppLocalizations& texts = getLocalizations(this);
  // The Chinese texts stand in where the current language has an empty one.
  const AppLocalizations& fallback = l10nZh();
  const QString current = currentUserId();
  for (int index = 0; index < _accounts.size(); ++index) {
    const VNAccount& account = *_accounts.at(index);
    const bool isCurrent = !current.isEmpty() && account.userid() == current;
    // The captured index fits only the present _accounts. It stays right because loadList assigns
    // a new list and rebuilds the rows without a suspension in between.
    auto* row = new AccountRow(isCurrent, [this, index] { tapRow(index); }, _list);
    row->setObjectName(u"switchAccountRow"_s);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(12);
    line->addWidget(new ServiceIconDisc(account.name(), row));
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* name = new QLabel(account.name(), row);
    name->setObjectName(u"accountRowName"_s);
    // Plain text shows a name literally; by default QLabel would render markup found in it.
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    column->addWidget(name);
    QString detail;
    // The states are keyed by account name, and a name missing from the hash reads as false, so it
    // is shown as invalid.
    if (_tokenValid.value(account.name())) {
      detail = serviceNameStr(account, texts.localeName()) + u" "_s;
      // An expiry of 0 means no date is shown. Otherwise the seconds become a local date:
      // 1893456000 is 2030-01-01 in UTC, but the evening of 2029-12-31 further west.
      if (account.serviceExpireDate() != 0) {
        detail += QDateTime::fromSecsSinceEpoch(account.serviceExpireDate()).toString(u"yyyy-MM-dd"_s);
      }
    } else {
      detail = texts.switchAuthCodeInvalid().isEmpty() ? fallback.switchAuthCodeInvalid() : texts.switchAuthCodeInvalid();
    }
    auto* sub = new QLabel(detail, row);
    sub->setObjectName(u"accountRowDetail"_s);
    sub->setTextFormat(Qt::PlainText);
    QFont subFont = sub->font();
    subFont.setPixelSize(12);
    sub->setFont(subFont);
    QPalette palette = sub->palette();
    palette.setColor(QPalette::WindowText, vn::kit::theme(this).text3);
    sub->setPalette(palette);
    column->addWidget(sub);
    line->addLayout(column, 1);
    // The signed-in account gets a mark in the place where the others have their delete icon.
    if (isCurrent) {
      auto* mark = new QLabel(texts.currentAccount().isEmpty() ? fallback.currentAccount() : texts.currentAccount(), row);
      mark->setObjectName(u"currentAccountMark"_s);
      QPalette accent = mark->palette();
      accent.setColor(QPalette::WindowText, QColor::fromRgba(kAccent));
      mark->setPalette(accent);
      line->addWidget(mark);
    } else {
      PexaHoverIconWidget::Options remove;
      remove.icon = PexaIconData(kDeleteGlyph);
      remove.size = 12;
      remove.onTap = [this, index] { removeAccount(index); };
      auto* removeIcon = new PexaHoverIconWidget(std::move(remove), row);
      removeIcon->setObjectName(u"removeAccount"_s);
      line->addWidget(removeIcon);
    }
    _listLayout->addWidget(row);
  }
  // The stretch takes the spare height, so a short list stays at the top.
  _listLayout->addStretch(1);
}

// Ignores an index outside the list. The tap is tracked and logged before changeAccount finds out
// whether the account is already the current one, so taps on the current row are recorded too.
void SwitchAccountDialog::tapRow(int index) {
  if (index < 0 || index >= _accounts.size()) return;
  std::shared_ptr<VNAccount> account = _accounts.at(index);
  AccountSetupServices::current().track(AccountInfoWidget::kPage, kDialogAction, u"切换"_s);
  const std::shared_ptr<VNAccount> signedIn = signedInAccount();
  VnLogger::info(u"[account_info_widget][_buildAccountList] list.add, onTap: current account: "_s +
                 (signedIn ? signedIn->name() : u"null"_s) + u", change to account: "_s + account->name());
  changeAccount(std::move(account));
}

// Does nothing for the account already signed in; for another it asks through exitAccount, whose
// sure callback brings the choice to clear local data.
void SwitchAccountDialog::changeAccount(std::shared_ptr<VNAccount> account) {
  const QString current = currentUserId();
  const bool isCurrent = !current.isEmpty() && account->userid() == current;
  VnLogger::info(u"[account_info_widget][_changeAccount] change to account: "_s + account->name() +
                 u", isCurrentAccount: "_s + (isCurrent ? u"true"_s : u"false"_s) +
                 u", true: return, false: show alert, AccountHelper.exitAccount"_s);
  if (isCurrent) return;
  const QPointer<SwitchAccountDialog> self(this);
  AccountSetupServices services = AccountSetupServices::current();
  // The true marks this as a switch, not a plain sign-out. The callbacks hold the account and a
  // guarded pointer, so they can run after the dialog has closed.
  services.exitAccount(
      this, true,
      [self, account](bool clearData) {
        AccountSetupServices::current().track(AccountInfoWidget::kPage, kDialogAction,
                                              clearData ? u"确认切换_清除本机账号数据"_s : u"确认切换"_s);
        VnLogger::info(
            u"[account_info_widget][_changeAccount] AccountHelper.exitAccount.sureCallBack, next step is _sureChangeAccount"_s);
        // The name of the account being left is read now, before the switch puts another in its
        // place. If the dialog is gone, no switch starts.
        if (self) runSwitchTask(self->sureChangeAccount(account, currentName(), clearData));
      },
      [] {
        VnLogger::info(u"[account_info_widget][_changeAccount] AccountHelper.exitAccount.cancelCallBack"_s);
        AccountSetupServices::current().track(AccountInfoWidget::kPage, kDialogAction, u"取消"_s);
      });
}

// The parameters are taken by value, so they live in the coroutine and stay usable after a
// suspension.
QCoro::Task<> SwitchAccountDialog::sureChangeAccount(std::shared_ptr<VNAccount> account, QString previousName,
                                                     bool clearData) {
  VnLogger::info(u"[account_info_widget][_sureChangeAccount] current account name: "_s + previousName +
                 u", change to next account: "_s + account->name() + u", isClearInfo: "_s +
                 (clearData ? u"true"_s : u"false"_s));
  AccountSetupServices services = AccountSetupServices::current();
  // Captures copies and not the dialog, so the clean-up works after the dialog has closed.
  // previousName is needed because the signed-in account may already be the new one.
  std::function<void()> onSuccess = [services, clearData, previousName] {
    services.setCreditBindAuto();
    // This coroutine lambda takes its data as parameters, which are copied into the coroutine.
    // Captures would live in the lambda object, which is gone as soon as onSuccess returns.
    auto work = [](AccountSetupServices s, bool clear, QString name) -> QCoro::Task<> {
      // The quick desktop of the previous account is cleared here only when clearing was not
      // chosen; the seamless marks are cleared in both cases.
      if (!clear) {
        auto desktop = s.clearQuickDesktop(name);
        co_await std::move(desktop);
      }
      auto marks = s.clearCurrentSeamlessmark();
      co_await std::move(marks);
    };
    runSwitchTask(work(services, clearData, previousName));
  };
  std::function<void()> onFailed = [services] {
    // With qApp as context, the sign-in window still opens after the one-second wait if the dialog
    // has closed meanwhile.
    QTimer::singleShot(1000, qApp, [services] {
      VnLogger::info(u"[account_info_widget][_sureChangeAccount] AppWindowCreateManagerForWeb.createWebAddAccountWindow"_s);
      services.openWebLoginWindow(false);
    });
  };
  // The account is moved away here, so its name had to be logged before.
  auto switching = services.switchAccount(this, std::move(account), clearData, std::move(onSuccess), std::move(onFailed));
  co_await std::move(switching);
}

void SwitchAccountDialog::removeAccount(int index) {
  if (index < 0 || index >= _accounts.size()) return;
  // As in sureChangeAccount, the lambda captures nothing. It gets the account itself and not the
  // index, so a reload during the wait cannot change which one is removed.
  auto work = [](QPointer<SwitchAccountDialog> dialog, std::shared_ptr<VNAccount> account) -> QCoro::Task<> {
    auto removing = AccountSetupServices::current().removeHistoryAccount(std::move(account));
    const bool removed = co_await std::move(removing);
    // The list is reloaded only after a reported removal, and only if the dialog survived the
    // wait.
    if (removed && dialog) {
      auto loading = dialog->loadList();
      co_await std::move(loading);
    }
  };
  runSwitchTask(work(QPointer<SwitchAccountDialog>(this), _accounts.at(index)));
}

void SwitchAccountDialog::addAccount() {
  // The timer belongs to qApp and uses nothing of the dialog, so closing the dialog within the 100
  // ms does not cancel it.
  QTimer::singleShot(100, qApp, [] {
    AccountSetupServices services = AccountSetupServices::current();
    services.track(AccountInfoWidget::kPage, kDialogAction, u"添加账号"_s);
    services.openWebLoginWindow(true);
  });
}

void SwitchAccountDialog::closeDialog() {
  // The route goes first; the tracking after it uses no member, so it does not depend on the
  // dialog still being there.
  vn::kit::popKitRoute(this);
  AccountSetupServices::current().track(AccountInfoWidget::kPage, kDialogAction, u"右上角关闭"_s);
}

void SwitchAccountDialog::showDialog(QWidget* context) {
  vn::kit::KitRouter::DialogOptions route;
  route.barrierDismissible = false;
  route.name = u"/switchAccount"_s;
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(
      [](QWidget* where) -> QWidget* {
        auto* content = new SwitchAccountDialog;
        // The close callback is kept by the surrounding alert, so it reaches the content through a
        // guard.
        const QPointer<SwitchAccountDialog> inner(content);
        PexaAlertDialog::Options options;
        options.context = where;
        options.title = getLocalizations(where).switchAccount();
        options.bodyWidget = content;
        options.showFooter = false;
        options.width = 480;
        options.height = kHeight;
        // Equal minimum and maximum hold the card at 400 whatever the number of accounts; longer
        // lists scroll.
        options.minHeight = kHeight;
        options.maxHeight = kHeight;
        options.closeCallback = [inner] {
          if (inner) inner->closeDialog();
        };
        return new PexaAlertDialog(std::move(options));
      },
      context, route);
  // The dialog returns nothing of interest, so its result is dropped and showDialog returns
  // without waiting for it to close.
  QCoro::connect(std::move(dialog), qApp, [](const QVariant&) {});
}

void showSwitchAccountDialog(QWidget* context) { SwitchAccountDialog::showDialog(context); }
