#include "problem_feedback_page.h"

#include <QtCore/QCborMap>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "info_panel_services.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The problem text stops at its limit, as the field's own length limit would.
void limitLength(QPlainTextEdit* field, int limit) {
  const QString text = field->toPlainText();
  if (text.size() <= limit) return;
  QTextCursor cursor = field->textCursor();
  const int position = std::min(cursor.position(), limit);
  field->setPlainText(text.left(limit));
  cursor = field->textCursor();
  cursor.setPosition(position);
  field->setTextCursor(cursor);
}

void styleField(QWidget* field) {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(field);
  field->setStyleSheet(u"background:%1; color:%2; border:1px solid %3; border-radius:6px; padding:5px 10px;"_s.arg(
      colors.fill1.name(QColor::HexArgb), colors.text1.name(QColor::HexArgb), colors.border2.name(QColor::HexArgb)));
}

}  // namespace

QString ProblemFeedbackPage::feedbackContent(const QString& problem, const QString& contact, bool logsWanted,
                                             const std::optional<QString>& downloadUrl) {
  QString content = u"[uikit]"_s;
  content += contact.isEmpty() ? u"--[不接受联系]--"_s : u"--[接受联系]--"_s;
  content += problem;
  if (!contact.isEmpty()) content += u"\n联系方式："_s + contact;
  content += u" "_s;
  if (logsWanted) content += u"\n下载日志："_s + downloadUrl.value_or(u"null"_s);
  return content;
}

ProblemFeedbackPage::ProblemFeedbackPage(bool pageMode, QWidget* parent) : QWidget(parent), _pageMode(pageMode) {
  setObjectName(u"problemFeedbackPage"_s);
  const InfoPanelServices& services = InfoPanelServices::instance();
  _canUpload = services.logUploadApi && !services.logUploadApi().isEmpty();
  const AppLocalizations& texts = l10n();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QWidget* formHost = this;
  if (_pageMode) {
    // The title bar: a close glyph at the start and the title.
    auto* bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    auto* close = new QLabel(u"✕"_s, bar);
    close->setObjectName(u"problemFeedbackClose"_s);
    close->setAccessibleName(texts.cancel());
    close->setCursor(Qt::PointingHandCursor);
    close->installEventFilter(this);
    row->addWidget(close);
    row->addSpacing(12);
    auto* title = new QLabel(texts.problemFeedback(), bar);
    QFont font = title->font();
    font.setPixelSize(16);
    font.setBold(true);
    title->setFont(font);
    row->addWidget(title, 1);
    outer->addWidget(bar);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    formHost = new QWidget(scroll->viewport());
    scroll->setWidget(formHost);
    outer->addWidget(scroll, 1);
  }
  auto* column = formHost == this ? new QVBoxLayout : new QVBoxLayout(formHost);
  if (formHost == this) outer->addLayout(column);
  column->setContentsMargins(_pageMode ? QMargins(16, 16, 16, 16) : QMargins(0, 0, 0, 0));
  column->setSpacing(0);

  auto* intro = new QLabel(texts.yourOpinionIsImportant(), formHost);
  intro->setWordWrap(true);
  column->addWidget(intro);
  column->addSpacing(8);

  _problem = new QPlainTextEdit(formHost);
  _problem->setObjectName(u"problemField"_s);
  _problem->setAccessibleName(texts.enterYourOpinionHint());
  _problem->setPlaceholderText(texts.enterYourOpinionHint());
  _problem->setFixedHeight(_pageMode ? 300 : 200);
  _problem->setTabChangesFocus(true);
  connect(_problem, &QPlainTextEdit::textChanged, this, [this] {
    limitLength(_problem, kProblemMaxLength);
    problemChanged();
  });
  column->addWidget(_problem);
  column->addSpacing(8);

  _contact = new QLineEdit(formHost);
  _contact->setObjectName(u"contactField"_s);
  _contact->setAccessibleName(texts.enterContactInfoHint());
  _contact->setPlaceholderText(texts.enterContactInfoHint());
  _contact->setMaxLength(kContactMaxLength);
  _contact->setFixedHeight(_pageMode ? 44 : 32);
  column->addWidget(_contact);
  column->addSpacing(8);

  _logs = new PexaCheckbox({.value = false, .onChanged = {}, .text = texts.problemFeedbackDesc()}, formHost);
  _logs->setObjectName(u"attachLogs"_s);
  _logs->setAccessibleName(texts.problemFeedbackDesc());
  _logs->setOptions({.value = false,
                     .onChanged =
                         [this] {
                           _attachLogs = !_attachLogs;
                           PexaCheckbox::Options next = _logs->options();
                           next.value = _attachLogs;
                           _logs->setOptions(std::move(next));
                           applySendState();
                         },
                     .text = texts.problemFeedbackDesc()});
  column->addWidget(_logs);
  column->addSpacing(16);

  const auto submit = [this] {
    QCoro::Task<> sending = handleSubmit();
    Q_UNUSED(sending);
  };
  if (_pageMode) {
    column->addSpacing(16);
    _send = new PexaButton({.height = 44, .text = texts.send(), .radius = 6, .onTap = submit}, formHost);
    _send->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(_send);
    column->addSpacing(24);
    column->addStretch(1);
  } else {
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->addStretch(1);
    _cancel = new PexaButton({.text = texts.cancel(), .type = BtnType::general,
                              .onTap = [this] { PexaRouter::pop(this); }},
                             formHost);
    footer->addWidget(_cancel);
    footer->addSpacing(12);
    _send = new PexaButton({.text = texts.send(), .onTap = submit}, formHost);
    footer->addWidget(_send);
    column->addLayout(footer);
  }
  _send->setObjectName(u"feedbackSend"_s);
  _send->setAccessibleName(texts.send());
  if (_cancel != nullptr) _cancel->setAccessibleName(texts.cancel());
  applySendState();
}

ProblemFeedbackPage::~ProblemFeedbackPage() {
  *_alive = false;
  if (_submitting) BaseToast::dismiss();
}

void ProblemFeedbackPage::problemChanged() {
  const bool valid = !_problem->toPlainText().isEmpty();
  if (valid == _formValid) return;
  _formValid = valid;
  applySendState();
}

void ProblemFeedbackPage::applySendState() {
  ++_rebuilds;
  PexaButtonOptions options = _send->options();
  options.disabled = !_formValid || _submitting;
  _send->setOptions(std::move(options));
}

QCoro::Task<> ProblemFeedbackPage::handleSubmit() {
  if (_submitting || !_formValid) co_return;
  const std::weak_ptr<bool> alive = _alive;
  const auto living = [alive] {
    const std::shared_ptr<bool> flag = alive.lock();
    return flag && *flag;
  };
  _submitting = true;
  applySendState();
  PexaToast::showToast(this, l10n().waitForUpload(), {.isManualDismiss = true});
  const InfoPanelServices& services = InfoPanelServices::instance();
  const QString problem = _problem->toPlainText();
  const QString contact = _contact->text();
  const bool logsWanted = _attachLogs && _canUpload;
  bool sent = true;
  try {
    std::optional<QString> download;
    if (logsWanted && services.uploadFeedbackLogs) {
      QCoro::Task<std::optional<QString>> uploading = services.uploadFeedbackLogs();
      download = co_await std::move(uploading);
    }
    if (!problem.isEmpty()) {
      QString osVersion;
      if (services.osVersion) {
        QCoro::Task<QString> reading = services.osVersion();
        osVersion = co_await std::move(reading);
      }
      QCborMap fields;
      fields.insert(u"account"_s, services.accountName ? services.accountName() : QString());
      fields.insert(u"version"_s, services.appVersion ? services.appVersion() : QString());
      fields.insert(u"device"_s, u"Windows"_s);
      fields.insert(u"osname"_s, u"Windows"_s);
      fields.insert(u"osversion"_s, osVersion);
      fields.insert(u"_format"_s, u"json"_s);
      fields.insert(u"content"_s, feedbackContent(problem, contact, logsWanted, download));
      if (services.sendFeedback) {
        QCoro::Task<bool> sending = services.sendFeedback(std::move(fields));
        sent = co_await std::move(sending);
      }
    }
  } catch (const std::exception&) {
    sent = false;
  }
  BaseToast::dismiss();
  if (!living()) co_return;
  _submitting = false;
  if (!sent) {
    // The form stays with its text, so the user can send it again.
    applySendState();
    PexaToast::showToast(this, l10n().fncMappingCommonErrorTips());
    co_return;
  }
  applySendState();
  closeForm();
}

void ProblemFeedbackPage::closeForm() { PexaRouter::pop(this); }

bool ProblemFeedbackPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == u"problemFeedbackClose"_s) {
    closeForm();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ProblemFeedbackPage::showEvent(QShowEvent* event) {
  // The theme is known once the form sits in a window (the dialog builds it without a parent).
  styleField(_problem);
  styleField(_contact);
  PexaCheckbox::Options box = _logs->options();
  box.textColor = PexaThemeFunction::theme(this).text1;
  _logs->setOptions(std::move(box));
  QWidget::showEvent(event);
}

void ProblemFeedbackPage::paintEvent(QPaintEvent*) {
  if (!_pageMode) return;
  QPainter(this).fillRect(rect(), PexaThemeFunction::theme(this).bg1);
}
