#include "change_account_state_notifier.h"

void ChangeAccountStateNotifier::accountMgrInfoModify(bool accountChanged) { Q_EMIT changed(accountChanged); }
