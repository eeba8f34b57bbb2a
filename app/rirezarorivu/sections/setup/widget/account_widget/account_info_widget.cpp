#include "account_info_widget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "account_base_listener.h"
#include "account_bind_phone_widget.h"
#include "account_bind_wechat_widget.h"
#include "account_setup_services.h"
#include "app_localizations.h"
#include "global.h"
#include "hover/pexa_hover_icon_widget.h"
#include "icon/pexa_icon_data.h"
#include "install_settings.h"
#include "kit/kit_router.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "login_view_model.h"
#include "set_nick_name_dialog.h"
#include "setup_info_cells.h"
#include "setup_section_widget.h"
#include "setup_sections.h"
#include "text/pexa_link.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCopyGlyph = 59049;
const QString kNavPage = u"导航_设置"_s;
const QString kExitAction = u"账号信息_退出账号"_s;

void runInfoTask(QCoro::Task<> task) { QCoro::connect(std::move(task), qApp, [] {}); }

PexaLink* link(const QString& name, const QString& title, std::function<void()> onTap, QWidget* parent) {
  PexaLink::Options options;
  options.title = title;
  options.onTap = std::move(onTap);
  auto* widget = new PexaLink(std::move(options), parent);
  widget->setObjectName(name);
  widget->setAccessibleName(title);  // painted: screen readers and the window's text list need it
  return widget;
}

QLabel* rowLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(14);
  label->setFont(font);
  return label;
}

// A label that keeps to one line and cuts its text with an ellipsis, the full text as tooltip.
class ElidedLabel final : public QLabel {
 public:
  ElidedLabel(QString text, QWidget* parent) : QLabel(parent), _full(std::move(text)) {
    setTextFormat(Qt::PlainText);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(_full);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    const QString shown = fontMetrics().elidedText(_full, Qt::ElideRight, width());
    if (shown != text()) setText(shown);
    setToolTip(shown == _full ? QString() : _full);
  }

 private:
  QString _full;
};

QWidget* trailingLinks(const QList<QWidget*>& links, int gap, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(gap);
  for (QWidget* widget : links) {
    widget->setParent(box);
    layout->addWidget(widget);
  }
  return box;
}

void addRow(QWidget* body, QWidget* leading, QWidget* trailing) {
  SetupInfoItemWidget::Options options;
  options.leading = leading;
  options.trailing = trailing;
  body->layout()->addWidget(new SetupInfoItemWidget(std::move(options), body));
}

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
}

// The method's round icon: a filled circle with the white glyph.
class RoundIcon final : public QWidget {
 public:
  RoundIcon(AccountBindLoginTypeItemWidget::Icon icon, QWidget* parent) : QWidget(parent), _icon(icon) {
    setFixedSize(24, 24);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_icon.fill);
    painter.drawEllipse(rect());
    const PexaIconData data(_icon.glyph);
    QFont font(data.fontFamily());
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const char32_t glyph32 = char32_t(_icon.glyph);
    painter.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(reinterpret_cast<const char32_t*>(&glyph32), 1));
  }

 private:
  AccountBindLoginTypeItemWidget::Icon _icon;
};

}  // namespace

AccountBindLoginTypeItemWidget::AccountBindLoginTypeItemWidget(Icon icon, const QString& actionText,
                                                               std::function<void()> onAction, const QString& label,
                                                               QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"accountBindLoginTypeItem"_s);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 8, 0, 8);
  layout->setSpacing(0);
  layout->addWidget(new RoundIcon(icon, this));
  layout->addSpacing(8);
  _label = rowLabel(label, this);
  _label->setObjectName(u"loginTypeLabel"_s);
  layout->addWidget(_label);
  layout->addSpacing(24);
  layout->addStretch(1);
  PexaLink::Options options;
  options.title = actionText;
  options.fontSize = 14;
  if (onAction) options.onTap = std::move(onAction);
  _action = new PexaLink(std::move(options), this);
  _action->setObjectName(u"loginTypeAction"_s);
  layout->addWidget(_action);
}

QString AccountInfoWidget::changePasswordAddress() {
  return vn::platform::installSetting(u"settings_window"_s, u"change_password"_s);
}

AccountInfoWidget::AccountInfoWidget(AccountBaseListener* notifier, QWidget* parent) : QWidget(parent) {
  setObjectName(u"accountInfoWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _body = new QWidget(this);
  auto* rows = new QVBoxLayout(_body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  SetupSectionWidget::Options section;
  section.title = getLocalizations(parent != nullptr ? parent : this).accountInfo();
  section.child = _body;
  layout->addWidget(new SetupSectionWidget(std::move(section), this));
  if (notifier != nullptr) {
    connect(notifier, &AccountBaseListener::changed, this, &AccountInfoWidget::rebuild);
  }
  rebuild();
}

void AccountInfoWidget::rebuild() {
  std::shared_ptr<VNAccount> account = signedInAccount();
  _name = account ? account->name() : QString();
  _nick = account ? account->nick() : QString();
  _userId = account ? account->userid() : QString();
  clearLayout(_body->layout());
  const AppLocalizations& texts = getLocalizations(this);
  const bool international = Global::isInternational();

  auto* nameLine = new QWidget(_body);
  auto* nameLayout = new QHBoxLayout(nameLine);
  nameLayout->setContentsMargins(0, 0, 0, 0);
  nameLayout->setSpacing(4);
  auto* nameLabel = rowLabel(texts.accountName() + u": "_s + _name, nameLine);
  nameLabel->setObjectName(u"accountNameLabel"_s);
  nameLayout->addWidget(nameLabel);
  PexaHoverIconWidget::Options copy;
  copy.icon = PexaIconData(kCopyGlyph);
  copy.size = 16;
  copy.padding = 0;
  copy.onTap = [this] { copyAccountName(); };
  auto* copyIcon = new PexaHoverIconWidget(std::move(copy), nameLine);
  copyIcon->setObjectName(u"copyAccountName"_s);
  nameLayout->addWidget(copyIcon);
  nameLayout->addStretch(1);
  QList<QWidget*> nameLinks;
  if (!international) nameLinks << link(u"switchAccount"_s, texts.switchAccount(), [this] { switchAccount(); }, _body);
  nameLinks << link(u"exitAccount"_s, texts.exitAccount(), [this] { exitAccount(); }, _body);
  addRow(_body, nameLine, trailingLinks(nameLinks, 32, _body));

  if (!international) {
    const QString nick = _nick.isEmpty() ? u"-"_s : _nick;
    auto* nickLabel = new ElidedLabel(texts.nickname() + u": "_s + nick + u" "_s, _body);
    nickLabel->setObjectName(u"nicknameLabel"_s);
    addRow(_body, nickLabel, link(u"modifyNickName"_s, texts.modifyNickName(), [this] { modifyNickName(); }, _body));
  }

  auto* codeLabel = rowLabel(texts.servicecode() + u": "_s + _userId, _body);
  codeLabel->setObjectName(u"serviceCodeLabel"_s);
  addRow(_body, codeLabel, link(u"copyCode"_s, texts.copyCode(), [this] { copyServiceCode(); }, _body));

  auto* passwordLabel = rowLabel(texts.userpassword(), _body);
  addRow(_body, passwordLabel, link(u"modifyPwd"_s, texts.modifyPwd(), [this] { modifyPassword(); }, _body));
}

void AccountInfoWidget::copyAccountName() {
  AccountSetupServices services = AccountSetupServices::current();
  services.track(kNavPage, kExitAction, {});
  services.copyText(_name);
  services.showToast(this, getLocalizations(this).copied());
}

void AccountInfoWidget::copyServiceCode() {
  AccountSetupServices services = AccountSetupServices::current();
  services.track(kPage, kExitAction, {});
  services.copyText(_userId);
  services.showToast(this, getLocalizations(this).copied());
}

void AccountInfoWidget::switchAccount() {
  AccountSetupServices services = AccountSetupServices::current();
  services.track(kPage, u"账号信息_切换账号_确认弹窗"_s, u"切换"_s);
  services.showSwitchAccountDialog(this);
}

void AccountInfoWidget::exitAccount() {
  AccountSetupServices services = AccountSetupServices::current();
  services.track(kPage, u"退出账号"_s, {});
  const QPointer<QWidget> context(this);
  services.exitAccount(
      this, false,
      [context](bool clearData) {
        AccountSetupServices inner = AccountSetupServices::current();
        if (context) inner.requestLoginPage(context);
        inner.track(kPage, kExitAction, clearData ? u"确认退出_清除本机账号数据"_s : u"确认退出"_s);
        std::shared_ptr<VNAccount> current = signedInAccount();
        const QString name = current ? current->name() : QString();
        auto work = [](AccountSetupServices s, bool clear, QString accountName) -> QCoro::Task<> {
          auto clearing = clear ? s.clearAccountControlInfo(accountName) : s.clearQuickDesktop(accountName);
          co_await std::move(clearing);
          auto marks = s.clearCurrentSeamlessmark();
          co_await std::move(marks);
        };
        runInfoTask(work(std::move(inner), clearData, name));
      },
      [] { AccountSetupServices::current().track(kPage, kExitAction, u"取消"_s); });
}

void AccountInfoWidget::modifyNickName() {
  AccountSetupServices services = AccountSetupServices::current();
  services.track(kPage, u"账号信息_修改昵称"_s, {});
  services.showNickNameDialog(this, _nick);
}

void AccountInfoWidget::modifyPassword() {
  AccountSetupServices services = AccountSetupServices::current();
  services.track(kPage, u"账号信息_修改密码"_s, {});
  const QUrl address(changePasswordAddress());
  if (address.isValid() && !address.isEmpty()) services.openBrowser(address);
}

AccountBindLoginTypeWidget::AccountBindLoginTypeWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"accountBindLoginTypeWidget"_s);
  std::shared_ptr<VNAccount> account = signedInAccount();
  _userId = account ? account->userid() : QString();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (Global::isInternational()) return;
  auto* body = new QWidget(this);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(new AccountBindPhoneWidget(body));
  rows->addWidget(new AccountBindWechatWidget(_userId, body));
  SetupSectionWidget::Options section;
  section.title = getLocalizations(parent != nullptr ? parent : this).loginType();
  section.child = body;
  layout->addWidget(new SetupSectionWidget(std::move(section), this));
}

void showSetNickNameDialog(QWidget* context, QString nick) {
  vn::kit::KitRouter::DialogOptions route;
  route.barrierDismissible = false;
  route.name = u"/setNickName"_s;
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(
      [nick](QWidget* where) -> QWidget* {
        SetNickNameDialog::Options options;
        options.nickName = nick;
        const QPointer<QWidget> self(where);
        options.onClose = [self] {
          if (self) vn::kit::popKitRoute(self);
        };
        return new SetNickNameDialog(std::move(options), where);
      },
      context, route);
  QCoro::connect(std::move(dialog), qApp, [](const QVariant&) {});
}

void installAccountSetupSections() {
  SetupSections::setBuilder(u"AccountInfoWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new AccountInfoWidget(LoginViewModel::instance(), parent);
  });
  SetupSections::setBuilder(u"AccountBindLoginTypeWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    return new AccountBindLoginTypeWidget(parent);
  });
}
