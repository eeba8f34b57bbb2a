# Compiler launcher, linker and flags shared by every target.

find_program(VN_CCACHE ccache)
if(VN_CCACHE)
  # Precompiled headers and __DATE__ would otherwise defeat the cache. The cache is shared by every
  # clone on the machine (CI builds a fresh one right after the developer's own build of the same
  # commit): paths under the clone count relative to it, the compile folder is left out of the key
  # (the line tables keep the folder of the build that filled the cache), and __FILE__ names a source
  # relative to the clone. The default 5 GB holds about two builds of the tree.
  # A hit still hashes every file the compile read, the precompiled header's 140 MB among them: on
  # two cores that took most of a fresh clone's build. The inode cache keeps a file's hash while its
  # inode, size and times stay, so each file is read once per clone (the system's headers once).
  # A precompiled header counts by what it was made from, not by its bytes (cmake/vn-ccache-launch).
  set(_vn_launcher "${CMAKE_COMMAND}" -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" "CCACHE_NOHASHDIR=1" "CCACHE_MAXSIZE=20G"
      "CCACHE_INODECACHE=true" "CCACHE_PCH_EXTSUM=true"
      "${CMAKE_CURRENT_LIST_DIR}/vn-ccache-launch" "${VN_CCACHE}")
  add_compile_options("-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")
  set(CMAKE_C_COMPILER_LAUNCHER ${_vn_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_vn_launcher})
endif()
# Unity sources that read the same in every clone, for the cache's direct lookups.
include(VnUnity)

find_program(VN_MOLD mold)
if(VN_MOLD AND ((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
                OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  add_link_options(-fuse-ld=mold)
endif()
# The static initialisers (.text.startup) and the cold paths (.text.unlikely) laid out apart from
# the rest of the code, each kind together. GCC gives them sections of their own, but a linker that
# drops the prefixes leaves every unity object's initialiser beside that object's code: the app's
# two hundred initialisers, all run at start, lay in 157 different 64 KB windows of its code, and
# the kernel maps the whole window around each fault, so the idle app held some 7 MB more of its
# own code than it runs.
add_link_options(LINKER:-z,keep-text-section-prefix)

# Test programs and the tests' other programs link with lld. ctest starts a process for each of
# several thousand test cases, and most of a case's time went to loading and relocating shared
# libraries its program never calls: each program links every library its members' product code
# names, and mold keeps a library that any pulled-in object refers to, even from code that the
# section collection drops. lld keeps only those that live code refers to, which leaves the web
# engine (a third of a million relocations), the game pad, terminal and shell libraries and their
# sound and codec dependencies out of most test programs. The C library comes first: the web
# engine also defines close(), and listed ahead of it the engine would be kept for that alone.
# Sanitizer runtimes must stay the first libraries loaded, so those builds keep the common link.
# VN_LLD_LINK_OPTIONS links a program with lld, which the app needs for its code's order too
# (app/main/CMakeLists.txt).
set(VN_TEST_LINK_OPTIONS "")
set(VN_LLD_LINK_OPTIONS "")
find_program(VN_LLD ld.lld)
if(VN_LLD AND NOT VN_SANITIZE AND NOT VN_FUZZ
   AND (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  set(VN_LLD_LINK_OPTIONS -fuse-ld=lld)
  # lld 14 compresses debug sections with zlib only; the build type's zstd would stop its links.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _vn_build_type)
  if("${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${_vn_build_type}}" MATCHES "compress-debug-sections=zstd")
    list(APPEND VN_LLD_LINK_OPTIONS -Wl,--compress-debug-sections=zlib)
  endif()
  set(VN_TEST_LINK_OPTIONS ${VN_LLD_LINK_OPTIONS} -Wl,--as-needed -Wl,-lc)
endif()

add_compile_options(-Wall -Wextra)

# GCC collects its garbage each time its heap has grown past 128 MB and then by its own size again;
# most translation units here instantiate much of Qt and pass that several times, and collecting
# took a tenth of a test source's compile and a fifteenth of a library's. With a gigabyte before
# the first collection a compile holds about an eighth more memory on average (a fifth at the
# largest) and generates the same code.
add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:--param=ggc-min-expand=400>
                    $<$<COMPILE_LANG_AND_ID:CXX,GNU>:--param=ggc-min-heapsize=1048576>
                    $<$<COMPILE_LANG_AND_ID:C,GNU>:--param=ggc-min-expand=400>
                    $<$<COMPILE_LANG_AND_ID:C,GNU>:--param=ggc-min-heapsize=1048576>)

# Every function and datum in its own section, so that linking a program drops what it never
# reaches. A test program pulls whole unity objects out of the product's libraries for the few
# functions it calls; without this three quarters of its code is dead weight on the build folder.
option(VN_GC_SECTIONS "Drop unreferenced functions and data from linked programs" OFF)
if(VN_GC_SECTIONS)
  add_compile_options(-ffunction-sections -fdata-sections)
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--gc-sections")
endif()

# Unity builds include .cpp files into one source, so GCC takes them for headers and flags every
# anonymous-namespace type used by a test fixture or a coroutine template; in real headers the
# one-definition rule is guarded by review, not by this warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()
if(VN_WERROR)
  add_compile_options(-Werror)
endif()

if(VN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz preset: every object carries libFuzzer's coverage hooks and both sanitizers; only the
# harnesses link libFuzzer itself (vn_fuzz_harness). float-cast-overflow is named because a double
# read from a peer and cast to an integer is a fault the harnesses look for. UBSan's "function"
# check is left out: clang 14 cannot emit it into coroutines that carry coverage hooks ("Cannot
# represent a difference across sections").
if(VN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VN_FUZZ needs clang (the fuzz preset sets clang-14)")
  endif()
  set(_vn_fuzz_sanitizers address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=fuzzer-no-link,${_vn_fuzz_sanitizers} -fno-sanitize=function
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${_vn_fuzz_sanitizers} -fno-sanitize=function)
endif()

# Strict Qt: no bare signals/slots/emit keywords, no Q_FOREACH, no implicit text conversions.
add_compile_definitions(QT_NO_KEYWORDS QT_NO_FOREACH QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                        QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)

# Libraries, modules and tools are found beside the executable, so everything lands in one folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
