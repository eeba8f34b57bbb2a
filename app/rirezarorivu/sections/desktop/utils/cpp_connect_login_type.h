#pragma once

// How a remote-control session of this computer was opened, as service property 13 gives it
// (0 to 5 in this order).
enum class CppConnectLoginType { hostLogin = 0, fastCodeLogin, fastCodeSendRequest, microLiveLogin, directLogin, extendScreen };
