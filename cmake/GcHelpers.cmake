# Shared build helpers.
#
# The client library is made of one object library per top-level folder of
# src/gaming/client (gc_<folder>, the hub's own files are gc_hub); `gameclient`
# is the static library of all of them. A test or benchmark links either the
# whole `gameclient` or only the modules it names, so that work on one folder
# does not have to wait for every other folder to compile.

# Include folders and libraries that every client module sees.
add_library(gc_deps INTERFACE)
target_include_directories(gc_deps INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(gc_deps INTERFACE
  Qt6::Widgets Qt6::Gui Qt6::Core Qt6::Network
  OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB LibLZMA::LibLZMA CURL::libcurl
  Threads::Threads)

# The desktop's secret store for remembered passwords, when the development
# files are there; without them the client keeps the user file's own entry.
find_package(Qt6Keychain QUIET)
if(TARGET qt6keychain)
  target_link_libraries(gc_deps INTERFACE qt6keychain)
  target_compile_definitions(gc_deps INTERFACE GC_HAVE_KEYCHAIN=1)
endif()

set(GC_MODULES "" CACHE INTERNAL "client modules")

# The fuzz build (GC_BUILD_FUZZ, with clang) compiles the client's modules with libFuzzer's
# coverage counters, so that a fuzz target sees the branches of the client code it drives and not
# only those of its own file. Its programs then need a sanitizer's runtime, which the fuzz preset
# gives every program of that build (see CMakePresets.json).
set(GC_FUZZ_INSTRUMENT OFF)
if(GC_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(GC_FUZZ_INSTRUMENT ON)
  find_program(GC_READELF NAMES llvm-readelf readelf REQUIRED)
endif()

# Precompiled headers, with clang: the standard library's, Qt's and gtest's headers make most of
# a compilation's work, and a batch of a module or a test program reads them all again. clang
# reads a precompiled header lazily, only what a file uses of it (gcc loads all of its 200 MB into
# every compilation, which costs more than it saves), so one header for the client's modules and
# one for the tests, each compiled once, serve every compilation of their kind. Only headers of
# the system: the project's own change too often. A file still includes what it uses; the builds
# with gcc (asan, release) check that. (GC_PCH: see the top CMakeLists.txt.)
set(GC_PCH_HEADERS
  <algorithm> <array> <atomic> <cctype> <cerrno> <charconv> <chrono> <condition_variable>
  <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <ctime> <deque> <exception> <filesystem>
  <fstream> <functional> <initializer_list> <iostream> <iterator> <limits> <map> <memory> <mutex>
  <optional> <ostream> <set> <span> <sstream> <stdexcept> <stop_token> <string> <string_view>
  <system_error> <thread> <type_traits> <unordered_map> <utility> <vector>
  <QAction> <QApplication> <QByteArray> <QCheckBox> <QCloseEvent> <QColor> <QComboBox>
  <QCoreApplication> <QDateTime> <QDialog> <QDir> <QElapsedTimer> <QEvent> <QFile> <QFileInfo>
  <QGroupBox> <QGuiApplication> <QHeaderView> <QIcon> <QLabel> <QLineEdit> <QMenu> <QMetaObject>
  <QObject> <QPalette> <QPixmap> <QPlainTextEdit> <QPointer> <QPushButton> <QRadioButton> <QRect>
  <QScreen> <QSpinBox> <QString> <QTabWidget> <QTextEdit> <QThread> <QTime> <QTimer> <QToolButton>
  <QUrl> <QVBoxLayout> <QWidget>)

# The tests' own code is checked for undefined behaviour only where it is the client's: the
# sanitizer's checks in every test body and assertion macro take a fifth of the build's time
# (AddressSanitizer stays: its globals and stack must be laid out alike in every object).
function(gc_test_code_options target)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# gc_use_pch(target client|tests): the target's compilations start from the precompiled header of
# the client's modules or of the tests. Its host is compiled with the same options as the files
# that use it (clang refuses a header built with other ones).
function(gc_use_pch target kind)
  if(NOT GC_PCH)
    return()
  endif()
  set(host gc_pch_${kind})
  if(NOT TARGET ${host})
    set(empty ${CMAKE_BINARY_DIR}/gc_pch_host.cpp)
    if(NOT EXISTS ${empty})
      file(WRITE ${empty} "// The host of the precompiled headers: no code of its own.\n")
    endif()
    add_library(${host} OBJECT ${empty})
    target_link_libraries(${host} PRIVATE gc_deps)
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    if(kind STREQUAL "client")
      target_compile_options(${host} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
      if(GC_FUZZ_INSTRUMENT)
        target_compile_options(${host} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
      target_precompile_headers(${host} PRIVATE ${GC_PCH_HEADERS})
    else()
      gc_test_code_options(${host})
      target_link_libraries(${host} PRIVATE GTest::gtest)
      target_precompile_headers(${host} PRIVATE ${GC_PCH_HEADERS} <gtest/gtest.h>)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# The modules compile their files in batches, each batch one compilation that reads the headers
# its files share (Qt's above all) once instead of once a file. The file-local names of a file
# (anonymous namespaces, statics, macros, using-directives) are then seen by the files after it
# in its batch: scripts/unity-names lists those that two files of a module share.
option(GC_UNITY_BUILD "Compile the client's modules in batches of files" ON)
set(GC_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a client module")

function(gc_add_module name)
  set(sources ${ARGN})
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h|qrc)$")
  if(NOT sources)
    return()
  endif()
  add_library(gc_${name} OBJECT ${sources})
  target_link_libraries(gc_${name} PUBLIC gc_deps)
  if(GC_UNITY_BUILD)
    set_target_properties(gc_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GC_UNITY_BATCH_SIZE})
  endif()
  if(GC_FUZZ_INSTRUMENT)
    target_compile_options(gc_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  gc_use_pch(gc_${name} client)
  set(GC_MODULES ${GC_MODULES} ${name} CACHE INTERNAL "client modules")
endfunction()

# gc_link_modules(target MODULES a b ...): the objects of the named modules, or
# the whole client library when none is named.
function(gc_link_modules target)
  cmake_parse_arguments(L "" "" "MODULES" ${ARGN})
  if(L_MODULES)
    foreach(m ${L_MODULES})
      target_link_libraries(${target} PRIVATE gc_${m})
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:gc_${m}>)
    endforeach()
    target_link_libraries(${target} PRIVATE gc_deps)
  else()
    target_link_libraries(${target} PRIVATE gameclient)
  endif()
endfunction()

# gc_needs_moc(out source...): ON when one of the sources, or the header beside one, declares a
# QObject. The meta-object compiler runs once for each target that has it on, and its (often
# empty) output is compiled: for the many small test programs and libraries that adds up.
function(gc_needs_moc out)
  set(moc OFF)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    string(REGEX REPLACE "\\.cpp$" ".h" header ${path})
    foreach(f ${path} ${header})
      if(EXISTS ${f})
        file(STRINGS ${f} qobject REGEX "Q_OBJECT|Q_GADGET")
        if(qobject)
          set(moc ON)
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out} ${moc} PARENT_SCOPE)
endfunction()

# Sources that several programs list (the tests' fixtures under tests/support, the sandbox's
# answers, single client files that a test takes without their whole module) are compiled once,
# each in an object library of its own that every program listing it links. Compiled with what
# every test is compiled with: the client's libraries, the test frameworks' headers, the tests'
# include folders and definitions.
function(gc_shared_object out source)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
  string(MAKE_C_IDENTIFIER "gc_shared_${rel}" lib)
  if(NOT TARGET ${lib})
    add_library(${lib} OBJECT ${source})
    target_include_directories(${lib} PRIVATE
      ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools/sandbox)
    target_link_libraries(${lib} PUBLIC gc_deps)
    target_link_libraries(${lib} PRIVATE GTest::gmock GTest::gtest)
    target_compile_definitions(${lib} PRIVATE
      GC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      GC_INSTALL_DIR="${GC_INSTALL_DIR}"
      GC_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests")
    gc_needs_moc(moc ${source})
    set_target_properties(${lib} PROPERTIES AUTOMOC ${moc})
    gc_use_pch(${lib} tests)
  endif()
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# gc_module_object(out source): for a file of the client library, the object that its module
# (gc_<folder>, gc_hub, gc_resource) already compiled; empty for any other file. A program that
# takes single files of the client links those objects instead of compiling the files again. Such
# a file stays out of its module's batches, so that its object holds that file alone.
function(gc_module_object out path)
  set(${out} "" PARENT_SCOPE)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${path})
  if(rel MATCHES "^gaming/client/([^/]+)/")
    set(module ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^gaming/client/[^/]+$")
    set(module hub)
  elseif(rel MATCHES "^resource/")
    set(module resource)
  else()
    return()
  endif()
  if(NOT TARGET gc_${module})
    return()
  endif()
  get_target_property(sources gc_${module} SOURCES)
  if(NOT path IN_LIST sources)
    return()
  endif()
  set_source_files_properties(${path} DIRECTORY ${PROJECT_SOURCE_DIR}/src
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  set(object ${CMAKE_BINARY_DIR}/src/CMakeFiles/gc_${module}.dir/${rel}${CMAKE_CXX_OUTPUT_EXTENSION})
  set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  set(${out} ${object} PARENT_SCOPE)
endfunction()

# gc_is_shared_source(out path): TRUE for a file from outside a program's own folder that
# gc_program_sources takes from an object of its own (see gc_shared_object).
function(gc_is_shared_source out path)
  set(shared FALSE)
  if(path MATCHES "\\.cpp$")
    foreach(prefix tests/support/ tools/sandbox/ src/ fuzz/ReplayMain.cpp)
      string(FIND "${path}" "${PROJECT_SOURCE_DIR}/${prefix}" at)
      if(at EQUAL 0)
        set(shared TRUE)
      endif()
    endforeach()
  endif()
  set(${out} ${shared} PARENT_SCOPE)
endfunction()

# gc_program_sources(target source...): the target's own sources, with those from outside its own
# folder (see gc_shared_object) taken from their shared objects.
function(gc_program_sources target)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    gc_is_shared_source(shared ${path})
    gc_module_object(object ${path})
    if(object)
      target_sources(${target} PRIVATE ${object})
    elseif(shared)
      gc_shared_object(lib ${path})
      # Linking an object library directly adds its objects to the program.
      target_link_libraries(${target} PRIVATE ${lib})
    else()
      target_sources(${target} PRIVATE ${source})
    endif()
  endforeach()
endfunction()

# gc_program_needs_moc(out source...): gc_needs_moc for the sources that a program compiles itself
# (see gc_program_sources: the others come with their own objects).
function(gc_program_needs_moc out)
  set(own "")
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    gc_is_shared_source(elsewhere ${path})
    if(NOT elsewhere)
      list(APPEND own ${path})
    endif()
  endforeach()
  gc_needs_moc(moc ${own})
  set(${out} ${moc} PARENT_SCOPE)
endfunction()

# gc_add_test(name SOURCES ... [MODULES ...] [LIBS ...] [QT_MAIN] [OWN_MAIN] [NO_UNITY]
#             [TIMEOUT s] [COST s] [LABELS ...] [ISOLATED] [CASES_PER_PROCESS n]
#             [SERIAL_CASES filter])
# A GoogleTest program on the offscreen Qt platform. QT_MAIN gives the program a QApplication;
# OWN_MAIN means the sources bring their own main(). The program's own sources
# are compiled in batches of eight, each batch one compilation: the headers
# they share (gtest, Qt, the fixtures) are read once a batch instead of once a
# file. Their file-local names (anonymous namespaces, statics, aliases) must
# therefore differ from file to file; NO_UNITY compiles file by file.
# Its cases run in groups of up to CASES_PER_PROCESS (16) cases, each group one process and one
# CTest test (named after the program, "/n" for the n-th group; see GcTestGroups.cmake): most
# cases take far less time than starting the program. ISOLATED runs every case in a process of
# its own, a CTest test named Suite.Case: for cases that start whole clients, and share nothing.
# TIMEOUT bounds one case, or twice that one group. COST is about how long one of the
# program's cases takes: ctest starts the costliest tests first, so that a long one does not
# begin when the rest are done (after a first run ctest knows the times itself). SERIAL_CASES
# (a gtest filter, with ISOLATED) names cases that ctest runs with no other test beside them.
function(gc_add_test name)
  cmake_parse_arguments(T "QT_MAIN;OWN_MAIN;REFITTER;NO_UNITY;ISOLATED" "TIMEOUT;COST;CASES_PER_PROCESS;SERIAL_CASES"
                        "SOURCES;MODULES;LIBS;LABELS" ${ARGN})
  add_executable(${name})
  gc_program_sources(${name} ${T_SOURCES})
  gc_program_needs_moc(moc ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ${moc})
  if(NOT T_REFITTER)
    # (The updater's code has no Qt, and is not position-independent.)
    gc_use_pch(${name} tests)
  endif()
  gc_test_code_options(${name})
  if(NOT T_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  if(T_REFITTER)
    target_link_libraries(${name} PRIVATE refitter_core)
  else()
    gc_link_modules(${name} MODULES ${T_MODULES})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest Threads::Threads)
  if(T_QT_MAIN)
    gc_program_sources(${name} ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
  elseif(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    GC_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    GC_INSTALL_DIR="${GC_INSTALL_DIR}"
    GC_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/tests")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if("engine" IN_LIST T_LABELS)
    # The movie engine renders in software on a virtual screen: a case keeps about two thirds of
    # a core busy on average (the web engine's processes, the virtual screen, the client), more
    # while the engine starts, and spends the rest of its time waiting for the movies and the
    # site. ctest holds two of its job slots for each case, or all of them where it has fewer, so
    # that it starts fewer other tests beside it; the rest of the suite still runs in the slots
    # left.
    list(APPEND properties PROCESSORS 2)
  endif()
  if(NOT T_CASES_PER_PROCESS)
    set(T_CASES_PER_PROCESS 16)
  endif()
  if(T_ISOLATED OR T_CASES_PER_PROCESS EQUAL 1)
    list(APPEND properties TIMEOUT ${T_TIMEOUT})
    if(T_COST)
      list(APPEND properties COST ${T_COST})
    endif()
    if(T_SERIAL_CASES)
      gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        TEST_FILTER "-${T_SERIAL_CASES}"
        PROPERTIES ${properties})
      gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        TEST_FILTER "${T_SERIAL_CASES}"
        PROPERTIES ${properties} RUN_SERIAL TRUE)
    else()
      gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES ${properties})
    endif()
  else()
    # The cases are listed once the program is linked, beside the rest of the build, rather than
    # one program after another when ctest starts. The listing is no test run: leaks are not
    # looked for.
    math(EXPR group_timeout "${T_TIMEOUT} * 2")
    set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake)
    string(REPLACE ";" "$<SEMICOLON>" group_properties "${properties}")
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              ${CMAKE_COMMAND}
              -D "EXECUTABLE=$<TARGET_FILE:${name}>"
              -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
              -D "PROGRAM=${name}"
              -D "SIZE=${T_CASES_PER_PROCESS}"
              -D "CTEST_FILE=${tests_file}"
              -D "TEST_LIST=${name}_TESTS"
              -D "TIMEOUT=${group_timeout}"
              -D "COST=${T_COST}"
              -D "PROPERTIES=${group_properties}"
              -P ${PROJECT_SOURCE_DIR}/cmake/GcTestGroups.cmake
      BYPRODUCTS ${tests_file}
      VERBATIM)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_groups_include.cmake)
    file(WRITE ${include_file}
      "if(EXISTS \"${tests_file}\")\n"
      "  include(\"${tests_file}\")\n"
      "else()\n"
      "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endif()
  # The environment of every case, set once the cases are known (a list value does not pass
  # through the discovery's properties). The tests' properties and update servers speak plain
  # http on 127.0.0.1; no test starts the movie engine unless it names the engine's folder itself.
  # The tools that tests run by name (python3, openssl, base64) are the system's own, as the
  # Debian packages install them, ahead of a user's version shims (a pyenv shim takes some
  # tenths of a second for each call).
  set(environment ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION\n"
    "    \"GC_UPDATE_ALLOWPLAINHTTP=set:true;GC_MOVIE_ENGINE=set:none;PATH=path_list_prepend:/usr/bin\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment})
endfunction()

# gc_add_bench(name SOURCES ... [MODULES ...] [LIBS ...] [REFITTER])
function(gc_add_bench name)
  cmake_parse_arguments(B "REFITTER" "" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${name})
  foreach(source ${B_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    gc_module_object(object ${path})
    if(object)
      target_sources(${name} PRIVATE ${object})
    else()
      target_sources(${name} PRIVATE ${source})
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(B_REFITTER)
    target_link_libraries(${name} PRIVATE refitter_core)
  else()
    gc_link_modules(${name} MODULES ${B_MODULES})
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  add_dependencies(benchmarks ${name})
  target_compile_definitions(${name} PRIVATE
    GC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GC_INSTALL_DIR="${GC_INSTALL_DIR}")
endfunction()

# gc_add_fuzz(name SOURCES ... [MODULES ...] [REFITTER] CORPUS dir)
# The target's sources define LLVMFuzzerTestOneInput. It is always built as a
# plain program that replays every file of its corpus (a CTest test); with
# GC_BUILD_FUZZ and clang it is also built as a libFuzzer binary, linked with the
# instrumented modules (all of them when none is named). Before that binary is linked, every
# module it links must carry coverage counters (cmake/GcFuzzCoverage.cmake): a target that
# would fuzz blind fails to build. The target `fuzzers` builds every libFuzzer binary.
function(gc_add_fuzz name)
  cmake_parse_arguments(F "REFITTER" "CORPUS" "SOURCES;MODULES" ${ARGN})
  set(replay ${name}_replay)
  add_executable(${replay})
  gc_program_sources(${replay} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  gc_program_needs_moc(moc ${F_SOURCES})
  set_target_properties(${replay} PROPERTIES AUTOMOC ${moc})
  if(NOT F_REFITTER)
    gc_use_pch(${replay} tests)
  endif()
  set_target_properties(${replay} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_include_directories(${replay} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests)
  if(F_REFITTER)
    target_link_libraries(${replay} PRIVATE refitter_core)
  else()
    gc_link_modules(${replay} MODULES ${F_MODULES})
  endif()
  add_test(NAME ${name}.replay COMMAND ${replay} ${F_CORPUS})
  set_tests_properties(${name}.replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(GC_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${F_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    if(F_REFITTER)
      target_compile_options(refitter_core PRIVATE -fsanitize=fuzzer-no-link)
      target_link_libraries(${name} PRIVATE refitter_core)
    else()
      gc_link_modules(${name} MODULES ${F_MODULES})
      set(checked ${F_MODULES})
      if(NOT checked)
        set(checked ${GC_MODULES})
      endif()
      set(commands "")
      foreach(m ${checked})
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -D MODULE=${m}
             -D "OBJECTS=$<JOIN:$<TARGET_OBJECTS:gc_${m}>,|>" -D READELF=${GC_READELF}
             -P ${PROJECT_SOURCE_DIR}/cmake/GcFuzzCoverage.cmake)
      endforeach()
      add_custom_command(TARGET ${name} PRE_LINK ${commands}
        COMMENT "Checking that the modules of ${name} carry coverage counters" VERBATIM)
    endif()
    if(NOT TARGET fuzzers)
      add_custom_target(fuzzers)
    endif()
    add_dependencies(fuzzers ${name})
  endif()
endfunction()
