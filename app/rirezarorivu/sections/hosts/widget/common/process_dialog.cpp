#include "process_dialog.h"

#include "app_localizations.h"
#include "global.h"
#include "l10n.h"
#include "local_host_add_failed_un_online.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kNotOnline = -2;
// A false flag carries no code of its own; the binding reports it as -1 elsewhere too.
constexpr int kUnknownFailure = -1;

}  // namespace

void ProcessDialog::showAddHostFailed(const std::variant<int, bool>& outcome) {
  if (const bool* flag = std::get_if<bool>(&outcome); flag != nullptr && *flag) return;
  const int code = std::holds_alternative<int>(outcome) ? std::get<int>(outcome) : kUnknownFailure;
  if (code == kNotOnline) {
    LocalHostAddFailedUnOnline::show();
    return;
  }
  VnLogger::info(u"[process_dialog] [showAddHostFailed] binding failed, code: "_s + QString::number(code));
  if (QWidget* context = Global::appContextOrNull()) PexaToast::showToast(context, getLocalizations(context).operateFail());
}
