// The SSH library behind ssh_api.h: the module the app opens when it makes its first SSH client.
// The library and nothing of the app.
#include "ssh_api.h"

extern "C" __attribute__((visibility("default"))) const SshApi* vn_ssh() {
  static const SshApi api{
      &ssh_new,
      &ssh_free,
      &ssh_options_set,
      &ssh_connect,
      &ssh_disconnect,
      &ssh_is_connected,
      &ssh_get_fd,
      &ssh_get_error,
      &ssh_get_server_publickey,
      &ssh_get_publickey_hash,
      &ssh_clean_pubkey_hash,
      &ssh_key_type,
      &ssh_key_type_to_char,
      &ssh_key_free,
      &ssh_userauth_password,
      &ssh_channel_new,
      &ssh_channel_open_session,
      &ssh_channel_request_pty_size,
      &ssh_channel_change_pty_size,
      &ssh_channel_request_shell,
      &ssh_channel_read_nonblocking,
      &ssh_channel_write,
      &ssh_channel_is_eof,
      &ssh_channel_is_closed,
      &ssh_channel_get_exit_status,
      &ssh_channel_close,
      &ssh_channel_free,
  };
  return &api;
}
