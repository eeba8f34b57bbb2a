#include "exception_slot.h"

#include <QtCore/QEvent>
#include <QtWidgets/QVBoxLayout>

#include "exception_widget.h"
#include "navigator_notifier.h"
#include "provider_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ExceptionSlot::ViewBuilder& viewBuilder() {
  static ExceptionSlot::ViewBuilder builder;
  return builder;
}


}  // namespace

ExceptionSlot::ExceptionSlot(QWidget* parent) : QWidget(parent) {
  setObjectName(u"exceptionSlot"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (parent != nullptr) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  if (auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>()) {
    _notifierConnection = connect(notifier, &NavigatorNotifier::changed, this, &ExceptionSlot::refresh);
  }
  hide();
}

ExceptionSlot::~ExceptionSlot() = default;

void ExceptionSlot::setViewBuilder(ViewBuilder builder) { viewBuilder() = std::move(builder); }

void ExceptionSlot::setExceptionType(ExceptionEventType type) {
  if (type != _type) {
    _type = type;
    rebuildView();
  }
  refresh();
}

void ExceptionSlot::rebuildView() {
  delete _view;
  if (_type == ExceptionEventType::none) return;
  _view = viewBuilder() ? viewBuilder()(_type, this) : new ExceptionWidget(_type, this);
  if (_view) layout()->addWidget(_view);
}

void ExceptionSlot::refresh() {
  const auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  const bool onSetup = notifier != nullptr && notifier->handlerType() == DestinationHandlerType::setup;
  const bool visible = _type != ExceptionEventType::none && !onSetup;
  setVisible(visible);
  if (visible) raise();
}

bool ExceptionSlot::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}
