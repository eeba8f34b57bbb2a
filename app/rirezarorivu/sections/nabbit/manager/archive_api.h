#pragma once

#include <archive.h>
#include <archive_entry.h>

// The archive library's calls the agent's package reading makes, as a table the archive module
// hands over. Linked into the program, the library and the XML, ACL and crypto libraries under it
// would be mapped and bound at every start, though only an install on a machine without the
// system tar reads a package with it; so the module (archive/) links it and the app opens the
// module on that first read (archive_port.h). The types and constants come from the library's
// headers alone.
struct ArchiveApi {
  decltype(&archive_read_new) readNew;
  decltype(&archive_read_free) readFree;
  decltype(&archive_read_support_format_tar) readSupportFormatTar;
  decltype(&archive_read_support_format_gnutar) readSupportFormatGnutar;
  decltype(&archive_read_open_filename) readOpenFilename;
  decltype(&archive_read_next_header) readNextHeader;
  decltype(&archive_read_data) readData;
  decltype(&archive_error_string) errorString;
  decltype(&archive_entry_pathname) entryPathname;
  decltype(&archive_entry_filetype) entryFiletype;
  decltype(&archive_entry_perm) entryPerm;
};

// The module's one entry point, a C function of this name returning const ArchiveApi*.
inline constexpr char kArchiveEntryPoint[] = "vn_archive";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kArchiveModuleName[] = "vn_archive";
