/*
 * Passes the whiteboard's requests on to the session's view model, so whiteboard code can work
 * against the WhiteBoardSession interface alone. Values such as the channel or the text-edit flag
 * are read from the view model at each call and nothing is cached here, so answers follow the
 * session. Event recording is the exception: it goes to the shared services object instead.
 */
#include "rd_white_board_session_adapter.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"

using namespace Qt::Literals::StringLiterals;

// The forwarding methods dereference this pointer without a check, so it must not be null.
RdWhiteBoardSessionAdapter::RdWhiteBoardSessionAdapter(std::shared_ptr<RemoteDesktopVM> viewModel)
    : _viewModel(std::move(viewModel)) {}

int RdWhiteBoardSessionAdapter::channelId() const { return _viewModel->channelId; }

void RdWhiteBoardSessionAdapter::sendWhiteBoardEnable(int enable, int channel) {
  _viewModel->sendWhiteBoardEnable(enable, channel);
}

void RdWhiteBoardSessionAdapter::sendWhiteBoardType(int type, int size, int red, int green, int blue, int channel) {
  _viewModel->sendWhiteBoardType(type, size, red, green, blue, channel);
}

void RdWhiteBoardSessionAdapter::setWhiteBoardVisiable(bool show) { _viewModel->setWhiteBoardVisiable(show); }

// The task is neither awaited nor kept. A QCoro coroutine starts at once and runs on after its
// Task object is gone, so the caller gets no path back.
void RdWhiteBoardSessionAdapter::saveWhiteBoardPicture(int channel) {
  // The session's screenshot with the whiteboard's saved-picture toast.
  QCoro::Task<QString> saving = _viewModel->openScreenShot(channel, _viewModel->context, true);
}

void RdWhiteBoardSessionAdapter::recordWhiteBoardEvent(const QString& label) {
  RemoteDesktopVMServices::instance().sendDataAnalysisEvent(u"远程电脑桌面_互动"_s, u"白板"_s, label);
}

bool RdWhiteBoardSessionAdapter::isBubbleMenuOpen() const { return _viewModel->isBubbleMenuOpen; }

bool RdWhiteBoardSessionAdapter::isShowTextEdit() const { return _viewModel->isShowTextEdit; }

void RdWhiteBoardSessionAdapter::setIsShowTextEdit(bool on) { _viewModel->setIsShowTextEdit(on); }

void RdWhiteBoardSessionAdapter::sendKeyboardString(const QString& text) { _viewModel->sendKeyboardString(text); }

bool RdWhiteBoardSessionAdapter::sendKeyEvent(const QKeyEvent& event) { return _viewModel->_sendKeyboardEvent(event); }

void RdWhiteBoardSessionAdapter::checkHotKeyPress() { _viewModel->_checkHotKeyPress(); }

void RdWhiteBoardSessionAdapter::updateHookKeyboard(bool enable) { _viewModel->updateHookKeyboard(enable); }
