# Shared precompiled headers.
#
# Building one precompiled header per target cost about a third of a cold build, so targets that
# compile against the same Qt modules share one: vn_pch_join(target) enters a target, and once every
# target of the tree exists each one is given to the group of the modules it sees (Core, Network,
# Widgets, GoogleTest, QtTest) and of its kind of code (the product's, or test code built with the
# test programs' own optimization), built once by a small owner target of that group
# (vn_pch_<group>).
# Targets made without vn_pch_join join on their own where they can share a header unchanged.
#
# GCC uses a precompiled header only when the macros it saw are defined the same way in the user and
# the code-generation options agree. The owners link only the group's modules, so their definitions
# are a subset of every member's (a member's extra ones, such as test paths, appear in no header of
# the set). GCC checks the rest itself and -Winvalid-pch turns a refusal into an error under -Werror.
# What GCC does not check is kept apart here: a member whose own compile options, language standard
# or symbol visibility differ from its group's, or which sets precompiled headers of its own, owns
# its header instead of sharing one.

include(VnTreeTargets)

set(VN_PCH_STD <algorithm> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory>
               <mutex> <optional> <string> <utility> <vector>)
set(VN_PCH_CORE <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray>
                <QtCore/QVariant> <QtCore/QVariantMap> <QtCore/QList> <QtCore/QHash>
                <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QCborMap>
                <QtCore/QFile> <QtCore/QDir> <QtCore/QCoreApplication> <qcoro/qcorotask.h>)
set(VN_PCH_NETWORK <QtNetwork/QLocalSocket> <QtNetwork/QTcpSocket> <QtNetwork/QSslConfiguration>
                   <QtNetwork/QNetworkReply>)
set(VN_PCH_WIDGETS <QtWidgets/QWidget> <QtWidgets/QApplication> <QtWidgets/QBoxLayout>
                   <QtWidgets/QLabel> <QtGui/QPainter>)
set(VN_PCH_GTEST <gtest/gtest.h>)
set(VN_PCH_QTTEST <QtTest/QTest> <QtTest/QSignalSpy>)

# Facets of a group and what each one brings: the headers and the libraries the owner compiles with.
set(_vn_pch_facets network widgets gtest qttest)
set(_vn_pch_network_libs Qt6::Network QCoro6::Network)
set(_vn_pch_widgets_libs Qt6::Widgets)
set(_vn_pch_gtest_libs GTest::gtest)
set(_vn_pch_qttest_libs Qt6::Test)
# Qt6::Test defines each folder's own build and source paths, for QFINDTESTDATA and QTEST_MAIN,
# which no test here uses; the QTest header reads them, so with them a folder's tests could not
# share the header.
set(_vn_pch_qttest_options -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
# Target properties that change generated code without GCC noticing a difference in the header.
set(_vn_pch_signature_properties CXX_STANDARD CXX_EXTENSIONS CXX_VISIBILITY_PRESET
                                 VISIBILITY_INLINES_HIDDEN COMPILE_OPTIONS)

function(vn_pch_join name)
  set_property(GLOBAL APPEND PROPERTY VN_PCH_MEMBERS ${name})
endfunction()

# Imported and built targets whose usage requirements reach `target`'s own sources: its direct
# libraries and, transitively, what they pass on (a private link of a static library is LINK_ONLY
# and brings no headers or definitions).
function(_vn_pch_usage_closure target out_var)
  # Called for every target, several times each, over a graph that reaches most libraries many
  # times. A library goes into the queue once, and a variable a name says that it did: with every
  # reach queued and the list searched, the queue's list operations took a third of the configure.
  # The first reach of each decides its place, so the order is the same either way.
  set(seen "")
  set(pending "")
  get_target_property(next ${target} LINK_LIBRARIES)
  while(next)
    foreach(item IN LISTS next)
      if(NOT DEFINED _vn_closure_queued_${item})
        set(_vn_closure_queued_${item} ON)
        list(APPEND pending "${item}")
      endif()
    endforeach()
    set(next "")
    while(pending AND NOT next)
      list(POP_FRONT pending item)
      if(item MATCHES "^\\$<LINK_ONLY:" OR item MATCHES "^::@")
        continue()
      endif()
      if(NOT TARGET "${item}")
        continue()
      endif()
      get_target_property(aliased "${item}" ALIASED_TARGET)
      if(aliased)
        set(item "${aliased}")
      endif()
      # A library queued by its own name and by an alias is still one library.
      if(DEFINED _vn_closure_seen_${item})
        continue()
      endif()
      set(_vn_closure_seen_${item} ON)
      list(APPEND seen "${item}")
      get_target_property(next "${item}" INTERFACE_LINK_LIBRARIES)
    endwhile()
  endwhile()
  set(${out_var} "${seen}" PARENT_SCOPE)
endfunction()

function(_vn_pch_group_of target out_var)
  _vn_pch_usage_closure(${target} closure)
  set(group qt)
  if("Qt6::Network" IN_LIST closure)
    list(APPEND group network)
  endif()
  if("Qt6::Widgets" IN_LIST closure)
    list(APPEND group widgets)
  endif()
  if("GTest::gtest" IN_LIST closure OR "GTest::gmock" IN_LIST closure)
    list(APPEND group gtest)
  endif()
  # QTest costs a test source about a second to read, and a third of the tests use it.
  if("Qt6::Test" IN_LIST closure)
    list(APPEND group qttest)
  endif()
  # GCC takes a header only at the optimization it was made with (__OPTIMIZE__ and the like), and
  # test code is compiled at its own (VN_TEST_OPTIMIZE).
  get_target_property(test_code ${target} VN_TEST_CODE)
  if(test_code)
    list(APPEND group tests)
  endif()
  set(${out_var} "${group}" PARENT_SCOPE)
endfunction()

function(_vn_pch_facet_options target group)
  foreach(facet IN LISTS _vn_pch_facets)
    if(facet IN_LIST group AND _vn_pch_${facet}_options)
      target_compile_options(${target} PRIVATE ${_vn_pch_${facet}_options})
    endif()
  endforeach()
endfunction()

function(_vn_pch_headers group out_var)
  set(headers ${VN_PCH_STD} ${VN_PCH_CORE})
  foreach(facet IN LISTS _vn_pch_facets)
    if(facet IN_LIST group)
      string(TOUPPER ${facet} upper)
      list(APPEND headers ${VN_PCH_${upper}})
    endif()
  endforeach()
  set(${out_var} "${headers}" PARENT_SCOPE)
endfunction()

# Warning switches change neither the generated code nor whether GCC accepts a header, so a target
# that only silences or raises a warning still shares its group's header. -Wa,/-Wl,/-Wp, pass
# options on to other tools and stay. So does an optimization level and -g0: test code, the one
# kind compiled at a level of its own, is grouped apart (above), and GCC refuses a header where a
# level changes what it checks (-O0 against -O2, under -Winvalid-pch).
function(_vn_pch_without_warnings list_var)
  set(kept "")
  foreach(option IN LISTS ${list_var})
    if(NOT option MATCHES "^(\\$<.*:)?-W([^alp]|[alp][^,])" AND NOT option MATCHES "^-O[0123gsz]?$"
       AND NOT option STREQUAL "-g0")
      list(APPEND kept "${option}")
    endif()
  endforeach()
  set(${list_var} "${kept}" PARENT_SCOPE)
endfunction()

# What a target's code is compiled with besides definitions: its own settings and the options its
# libraries pass on.
function(_vn_pch_signature target out_var)
  set(signature "")
  foreach(property IN LISTS _vn_pch_signature_properties)
    get_target_property(value ${target} ${property})
    if(property STREQUAL "COMPILE_OPTIONS" AND value)
      _vn_pch_without_warnings(value)
    endif()
    string(APPEND signature "${property}=${value};")
  endforeach()
  _vn_pch_usage_closure(${target} closure)
  set(options "")
  foreach(library IN LISTS closure)
    get_target_property(value ${library} INTERFACE_COMPILE_OPTIONS)
    if(value)
      list(APPEND options ${value})
    endif()
  endforeach()
  _vn_pch_without_warnings(options)
  list(REMOVE_DUPLICATES options)
  list(SORT options)
  string(APPEND signature "passed on=${options}")
  set(${out_var} "${signature}" PARENT_SCOPE)
endfunction()

function(_vn_pch_owner group out_var)
  list(JOIN group "_" suffix)
  set(owner vn_pch_${suffix})
  if(NOT TARGET ${owner})
    set(source "${CMAKE_BINARY_DIR}/pch/${owner}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Builds the precompiled header its group shares.\n")
    add_library(${owner} OBJECT EXCLUDE_FROM_ALL "${source}")
    target_link_libraries(${owner} PRIVATE Qt6::Core QCoro6::Core)
    foreach(facet IN LISTS _vn_pch_facets)
      if(facet IN_LIST group)
        target_link_libraries(${owner} PRIVATE ${_vn_pch_${facet}_libs})
        target_compile_options(${owner} PRIVATE ${_vn_pch_${facet}_options})
      endif()
    endforeach()
    if("tests" IN_LIST group)
      _vn_test_code_options(${owner})
    endif()
    _vn_pch_headers("${group}" headers)
    target_precompile_headers(${owner} PRIVATE ${headers})
    # Test code looks up the tree's folders when it runs (VnBuildPaths); with the declarations in
    # every shared header, any user may take a lookup.
    vn_build_paths_precompile(${owner})
  endif()
  set(${out_var} ${owner} PARENT_SCOPE)
endfunction()

# Programs and libraries made with plain add_executable or add_library (scenes, galleries,
# benchmarks, stand-ins) read the Qt headers on every compile too: a fifth of the build's compiles
# did. Each one that sees Qt, compiles C++ only and compiles as its group's owner does shares that
# header. One that differs keeps reading the headers: most of them build from a single source, for
# which a header of their own would cost more than it saves.
function(_vn_pch_join_plain_targets members)
  vn_compiled_targets(targets)
  foreach(target IN LISTS targets)
    if(target IN_LIST members OR target MATCHES "^vn_pch_")
      continue()
    endif()
    get_target_property(own_headers ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own_headers OR reused)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(cxx OFF)
    set(other OFF)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.(cpp|cxx|cc)$")
        set(cxx ON)
      elseif(source MATCHES "\\.(c|m|mm|s|S|asm)$" OR source MATCHES "^\\$<")
        set(other ON)
      endif()
    endforeach()
    if(NOT cxx OR other)
      continue()
    endif()
    _vn_pch_usage_closure(${target} closure)
    if(NOT "Qt6::Core" IN_LIST closure)
      continue()
    endif()
    _vn_pch_group_of(${target} group)
    _vn_pch_owner("${group}" owner)
    get_property(options TARGET ${target} PROPERTY COMPILE_OPTIONS)
    _vn_pch_facet_options(${target} "${group}")
    _vn_pch_signature(${target} target_signature)
    _vn_pch_signature(${owner} owner_signature)
    if(target_signature STREQUAL owner_signature)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
      # Left as it was: the options a shared header needs are for its members only.
      set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "${options}")
    endif()
  endforeach()
endfunction()

# Runs at the end of the top-level CMakeLists.txt, when every member and its libraries exist.
function(_vn_pch_form_groups)
  # Imported targets are seen only in the folder that found them; the groups are formed here. The
  # other modules are found too, as their targets pass on the group's own (the web engine brings
  # Network): a member that sees a group's module without the group defines a macro the header
  # was made without, and GCC refuses the header.
  find_package(Qt6 REQUIRED COMPONENTS Network Widgets Test)
  find_package(Qt6 QUIET OPTIONAL_COMPONENTS Concurrent DBus Gui Svg WebChannel WebEngineWidgets
               WebSockets Bluetooth Charts Multimedia)
  find_package(QCoro6 REQUIRED COMPONENTS Core Network)
  get_property(members GLOBAL PROPERTY VN_PCH_MEMBERS)
  _vn_pch_join_plain_targets("${members}")
  foreach(member IN LISTS members)
    _vn_pch_group_of(${member} group)
    _vn_pch_owner("${group}" owner)
    _vn_pch_facet_options(${member} "${group}")
    _vn_pch_signature(${member} member_signature)
    _vn_pch_signature(${owner} owner_signature)
    get_target_property(own_headers ${member} PRECOMPILE_HEADERS)
    if(own_headers OR NOT member_signature STREQUAL owner_signature)
      _vn_pch_headers("${group}" headers)
      # An owner always links QCoro; a target with its own header may not, and then cannot see it.
      _vn_pch_usage_closure(${member} closure)
      if(NOT "QCoro6::Core" IN_LIST closure AND NOT "QCoro::Core" IN_LIST closure)
        list(REMOVE_ITEM headers <qcoro/qcorotask.h>)
      endif()
      target_precompile_headers(${member} PRIVATE ${headers})
      vn_build_paths_precompile(${member})
      message(VERBOSE "${member}: own precompiled header (${member_signature})")
    else()
      target_precompile_headers(${member} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _vn_pch_form_groups)
