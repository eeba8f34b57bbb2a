#pragma once

#include <libssh/libssh.h>

// The SSH library's calls the SSH client's worker makes, as a table the SSH module hands over.
// Linked into the program, the library would be mapped, bound and initialised at every start,
// though only an SSH window uses it; so the module (module/) links it and the app opens the
// module when it makes its first SSH client (ssh_port.h). The types and constants come from the
// library's header alone.
struct SshApi {
  decltype(&ssh_new) newSession;
  decltype(&ssh_free) freeSession;
  decltype(&ssh_options_set) optionsSet;
  decltype(&ssh_connect) connect;
  decltype(&ssh_disconnect) disconnect;
  decltype(&ssh_is_connected) isConnected;
  decltype(&ssh_get_fd) getFd;
  decltype(&ssh_get_error) getError;
  decltype(&ssh_get_server_publickey) getServerPublickey;
  decltype(&ssh_get_publickey_hash) getPublickeyHash;
  decltype(&ssh_clean_pubkey_hash) cleanPubkeyHash;
  decltype(&ssh_key_type) keyType;
  decltype(&ssh_key_type_to_char) keyTypeToChar;
  decltype(&ssh_key_free) keyFree;
  decltype(&ssh_userauth_password) userauthPassword;
  decltype(&ssh_channel_new) channelNew;
  decltype(&ssh_channel_open_session) channelOpenSession;
  decltype(&ssh_channel_request_pty_size) channelRequestPtySize;
  decltype(&ssh_channel_change_pty_size) channelChangePtySize;
  decltype(&ssh_channel_request_shell) channelRequestShell;
  decltype(&ssh_channel_read_nonblocking) channelReadNonblocking;
  decltype(&ssh_channel_write) channelWrite;
  decltype(&ssh_channel_is_eof) channelIsEof;
  decltype(&ssh_channel_is_closed) channelIsClosed;
  decltype(&ssh_channel_get_exit_status) channelGetExitStatus;
  decltype(&ssh_channel_close) channelClose;
  decltype(&ssh_channel_free) channelFree;
};

// The module's one entry point, a C function of this name returning const SshApi*.
inline constexpr char kSshEntryPoint[] = "vn_ssh";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kSshModuleName[] = "vn_ssh";
