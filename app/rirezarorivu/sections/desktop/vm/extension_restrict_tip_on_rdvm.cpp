// The restriction tip of a fast-code session: which operations the controlled side does not allow.

#include "remote_desktop_vm.h"
#include "subview/rd_restrict_tip_tool.h"
#include "vn_host.h"

// Before the hook below has created the state, the answer is false.
bool RemoteDesktopVM::isRestrictTipShown() const { return restrictTipState && restrictTipState->isRestrictTipShown; }

void RemoteDesktopVM::_initRestrictOperationListHook() {
  // The state is made once and reused, so later calls and the closing below work on the same
  // object.
  if (!restrictTipState) restrictTipState = std::make_shared<RestrictTipState>();
  QList<RestrictTipTool::Entry> entries;
  for (const RestrictTipModel& model : restrictTipList) entries.push_back({model.icon, model.text});
  // Without a host record the tip gets an empty fast code.
  const auto record = host();
  RestrictTipTool::showRestrictTipIfNeed(context, restrictTipState, record ? record->fastcode() : QString(), entries);
}

void RemoteDesktopVM::closeRestrictTipsAndEndDialog() { RestrictTipTool::dismissRestrictTipIfNeed(context, restrictTipState); }
