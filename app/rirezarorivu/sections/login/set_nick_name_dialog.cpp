#include "set_nick_name_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "k_color.h"
#include "l10n.h"
#include "login_view_model.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<bool> viewModelUpdateNick(QString nick) {
  LoginViewModel* model = LoginViewModel::instance();
  if (model == nullptr) co_return false;
  const bool saved = co_await model->updateNick(std::move(nick));
  co_return saved;
}

}  // namespace

SetNickNameDialog::SetNickNameDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _currentText(_options.nickName) {
  if (!_options.updateNick) _options.updateNick = &viewModelUpdateNick;
  auto* layout = new QVBoxLayout(this);
  _input = new QLineEdit(this);
  _input->setObjectName(u"nickNameInput"_s);
  layout->addWidget(_input);
  _errorLabel = new QLabel(l10n().modifyNickNameFild(), this);
  _errorLabel->setObjectName(u"nickNameError"_s);
  QPalette palette = _errorLabel->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(KColor::kRed));
  _errorLabel->setPalette(palette);
  _errorLabel->setVisible(false);
  layout->addWidget(_errorLabel);
  _save = new QPushButton(l10n().save(), this);
  _save->setObjectName(u"nickNameSave"_s);
  layout->addWidget(_save);

  connect(_input, &QLineEdit::textChanged, this,
          [this](const QString& text) { _currentText = text.trimmed(); });
  connect(_save, &QPushButton::clicked, this, [this] { _checkSensitiveWords(); });
  connect(_input, &QLineEdit::returnPressed, this, [this] { _checkSensitiveWords(); });
  // The field takes the nickname once it is on screen, as the page did.
  QTimer::singleShot(0, this, [this] { _input->setText(_options.nickName); });
}

SetNickNameDialog::~SetNickNameDialog() = default;

QCoro::Task<> SetNickNameDialog::_checkSensitiveWords() {
  // A second press while the first update runs would send it twice.
  if (_saving) co_return;
  _saving = true;
  QPointer<SetNickNameDialog> self(this);
  QString nick = _currentText;
  bool saved = false;
  try {
    auto update = _options.updateNick(std::move(nick));
    saved = co_await std::move(update);
  } catch (const std::exception&) {
    VnLogger::warning(u"[set_nick_name_dialog] [_checkSensitiveWords] nickname update failed"_s);
  }
  if (!self) co_return;
  _saving = false;
  if (saved) {
    _error = false;
    _errorLabel->setVisible(false);
    if (_options.onClose) _options.onClose();
    co_return;
  }
  _error = true;
  _errorLabel->setVisible(true);
}
