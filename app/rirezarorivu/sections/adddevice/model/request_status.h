#pragma once

// What an add of a partner ID to the account's device list ends in; `defual` is the idle state
// before and between adds.
enum class RequestStatus { fastCodeNull, fastCodeLengthError, fail, exist, success, defual };
