#include "lock_password_filter.h"

const InputFormatters& LockPasswordFilter::formatters() { return InputFormat::getFormatterByType(InputType::onlyPwd); }
