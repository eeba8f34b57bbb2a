// The archive library behind archive_api.h: the module the app opens when it first reads the
// agent's package itself. The library and nothing of the app.
#include "archive_api.h"

extern "C" __attribute__((visibility("default"))) const ArchiveApi* vn_archive() {
  static const ArchiveApi api{
      &archive_read_new,
      &archive_read_free,
      &archive_read_support_format_tar,
      &archive_read_support_format_gnutar,
      &archive_read_open_filename,
      &archive_read_next_header,
      &archive_read_data,
      &archive_error_string,
      &archive_entry_pathname,
      &archive_entry_filetype,
      &archive_entry_perm,
  };
  return &api;
}
