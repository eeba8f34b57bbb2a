#include "edit_group_dialog_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isEmoji(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x1F1E6 && c <= 0x1F1FF) ||
         c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x2B00 && c <= 0x2BFF) || c == 0x20E3 ||
         (c >= 0xE0020 && c <= 0xE007F);
}

}  // namespace

QString EditGroupDialogWidget::filterName(const QString& text) {
  QString out;
  int kept = 0;
  for (char32_t c : text.toUcs4()) {
    if (isEmoji(c)) continue;
    if (kept == kNameLimit) break;
    out += QString::fromUcs4(&c, 1);
    ++kept;
  }
  return out;
}

EditGroupDialogWidget::EditGroupDialogWidget(bool isEdit, std::shared_ptr<VNHostGroup> group, VNHostMgr& hostMgr,
                                             Actions actions, QWidget* parent)
    : QWidget(parent), _isEdit(isEdit), _group(std::move(group)), _hostMgr(hostMgr), _actions(std::move(actions)) {
  setObjectName(u"editGroupDialog"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(16);
  auto* header = new QHBoxLayout;
  _title = new QLabel(isEdit ? texts.modifyGroup() : texts.addGroup(), this);
  _title->setObjectName(u"editGroupTitle"_s);
  QFont font = _title->font();
  font.setPixelSize(16);
  font.setBold(true);
  _title->setFont(font);
  header->addWidget(_title, 1);
  auto* close = new QPushButton(u"×"_s, this);
  close->setObjectName(u"editGroupClose"_s);
  close->setFlat(true);
  close->setFixedSize(24, 24);
  header->addWidget(close);
  layout->addLayout(header);
  _input = new QLineEdit(this);
  _input->setObjectName(u"editGroupInput"_s);
  _input->setPlaceholderText(texts.placeEnterGroupName());
  _input->setFixedWidth(kInputWidth);
  _input->setFixedHeight(40);
  layout->addWidget(_input);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  _cancel = new QPushButton(texts.cancel(), this);
  _cancel->setObjectName(u"editGroupCancel"_s);
  _save = new QPushButton(texts.save(), this);
  _save->setObjectName(u"editGroupSave"_s);
  buttons->addWidget(_cancel);
  buttons->addWidget(_save);
  layout->addLayout(buttons);

  auto closeAction = [this] {
    if (_actions.close) _actions.close();
  };
  connect(close, &QPushButton::clicked, this, closeAction);
  connect(_cancel, &QPushButton::clicked, this, closeAction);
  connect(_save, &QPushButton::clicked, this, &EditGroupDialogWidget::_operateGroup);
  connect(_input, &QLineEdit::textChanged, this, &EditGroupDialogWidget::onEdited);
  connect(_input, &QLineEdit::returnPressed, this, &EditGroupDialogWidget::_operateGroup);
  if (_isEdit && _group) {
    _groupName = _group->name;
    _input->setText(_group->name);
  }
  updateSave();
}

void EditGroupDialogWidget::onEdited(const QString& text) {
  const QString filtered = filterName(text);
  if (filtered != text) {
    // Qt never reports an input method's composing text here, so the cut waits for it by itself.
    const QSignalBlocker blocker(_input);
    _input->setText(filtered);
    _input->setCursorPosition(static_cast<int>(filtered.size()));
  }
  _groupName = filtered;
  updateSave();
}

void EditGroupDialogWidget::updateSave() {
  const bool unchanged = _isEdit && _group && _groupName == _group->name;
  _save->setEnabled(!_groupName.isEmpty() && !unchanged);
}

void EditGroupDialogWidget::_operateGroup() {
  const AppLocalizations& texts = getLocalizations(this);
  if (_groupName.isEmpty()) {
    if (_actions.toast) _actions.toast(texts.groupNameCannotBeEmpty());
    return;
  }
  if (_group && _groupName == _group->name) {
    if (_actions.close) _actions.close();
    return;
  }
  if (_hostMgr.isGroupNameExist(_groupName)) {
    if (_actions.toast) _actions.toast(texts.groupNameExist());
    return;
  }
  const QString name = _groupName;
  const std::shared_ptr<VNHostGroup> group = _group;
  Actions actions = _actions;
  // The dialog closes before its request runs; the answer arrives as a toast.
  if (actions.close) actions.close();
  if (_isEdit) {
    if (group && !group->tagId.isEmpty() && actions.rename) actions.rename(group->tagId, name);
    return;
  }
  bool ok = false;
  const qint64 parent = group ? group->tagId.toLongLong(&ok) : 0;
  if (actions.add) actions.add(name, ok || !group ? parent : 0);
}
