#pragma once

#include <QtCore/QString>

// The RDP side's test parts, attached to its native tap when this library is linked: the call
// log "rdp-calls.jsonl" in the runtime folder and, with VN_RDP_TEST_SEAM=1, the control socket
// "rdp-ctl.sock" through which vn-rdp-ctl raises "onRdpEvent" and scripts the int answers.
namespace vn::plugins::vn_rdp {

void attach();
// The int `method` answers from now on.
void answerMethod(const QString& method, int value);
void clearAnswers();
QString callLogPath();
QString controlSocketPath();

}  // namespace vn::plugins::vn_rdp
