/*
 * Builds a tick box with wrapping text and an optional help glyph, then wraps it twice: once with
 * the localised text about clearing on exit, and once more under the sign-out tips. The change
 * handler is moved down through the wrappers to the innermost widget, which alone keeps the ticked
 * state. A tap comes back up from the checkbox through _toggle to that handler.
 */
#include "credit_remote_info_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "hover/icon_with_tooltip.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

CreditRemoteInfoWidget::CreditRemoteInfoWidget(QString text, QString helpText, OnChanged onChanged, QWidget* parent)
    : QWidget(parent), _onChanged(std::move(onChanged)) {
  setObjectName(u"creditRemoteInfo"_s);
  // The text takes the row's width after the 14-pixel box and a 6 gap; the help glyph follows it.
  auto* label = new QWidget;
  auto* row = new QHBoxLayout(label);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* textLabel = new QLabel(text, label);
  textLabel->setObjectName(u"creditRemoteInfoText"_s);
  textLabel->setWordWrap(true);
  QFont font = textLabel->font();
  font.setPixelSize(14);
  textLabel->setFont(font);
  // Stretch 1 gives the label the spare width, so long text wraps there and the glyph keeps its
  // own size.
  row->addWidget(textLabel, 1);
  if (!helpText.isEmpty()) {
    IconWithTooltip::Options help;
    help.icon = PexaGlyphs::help();
    help.tooltip = helpText;
    help.size = 14;
    _help = new IconWithTooltip(help, label);
    _help->setObjectName(u"creditRemoteInfoHelp"_s);
    row->addWidget(_help, 0, Qt::AlignTop);
  }
  PexaCheckbox::Options options;
  options.label = label;
  options.crossAxisAlignment = Qt::AlignTop;
  options.boxTop = 2;
  // The checkbox reports a tap without a value, so the new one is worked out here from _checked.
  options.onChanged = [this] { _toggle(); };
  _checkbox = new PexaCheckbox(options, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_checkbox);
}

void CreditRemoteInfoWidget::_toggle() {
  _checked = !_checked;
  PexaCheckbox::Options options = _checkbox->options();
  // The same label again: the checkbox keeps the one it took over.
  options.value = _checked;
  _checkbox->setOptions(options);
  // Called last, so a handler that asks isChecked() already sees the new value: the first tap
  // stores true, shows it and then reports true.
  if (_onChanged) _onChanged(_checked);
}

CreditRemoteClearWidget::CreditRemoteClearWidget(CreditRemoteInfoWidget::OnChanged onChanged, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _info = new CreditRemoteInfoWidget(l10n().exitAccountClearInfo(), l10n().exitAccountClearWarnningTips(),
                                     std::move(onChanged), this);
  layout->addWidget(_info);
}

CreditLogoutWidget::CreditLogoutWidget(QString text, CreditRemoteInfoWidget::OnChanged onChanged, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"creditLogout"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!text.isEmpty()) {
    auto* tips = new QLabel(text, this);
    tips->setObjectName(u"creditLogoutTips"_s);
    tips->setWordWrap(true);
    layout->addWidget(tips);
  }
  // The gap is added with or without tips, so an empty text leaves the box 12 pixels below the top
  // edge.
  layout->addSpacing(12);
  _clear = new CreditRemoteClearWidget(std::move(onChanged), this);
  layout->addWidget(_clear);
}
