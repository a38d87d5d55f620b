# Helpers that every folder uses to declare its targets.

set(TELLIMOR_WARNINGS -Wall -Wextra)
# A test's TIMEOUT (this default or its own) guards against a hang: the run allows three times
# what it names, so that a test that takes seconds alone still ends within it on two busy cores
# beside a build.
set(TELLIMOR_TEST_TIMEOUT 300)
set(TELLIMOR_TEST_TIMEOUT_SCALE 3)

# lld links each program over the library stack in about two thirds of the default linker's
# processor time and half its elapsed time; taken whenever the compiler links with it.
if(TELLIMOR_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld TELLIMOR_HAVE_LLD)
  if(TELLIMOR_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

if(TELLIMOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Its RelWithDebInfo build (the test pass) optimises at -O1, the level the sanitizers are
  # meant to run at, and keeps line tables only, all that their reports read: the build type's
  # -O2 -g (given before these) take some 60 % more compile time and make objects two to six
  # times the size, which every link then reads.
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-O1> $<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

if(TELLIMOR_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  # GCC takes a source included by a batch for a header and warns of every test fixture in an
  # unnamed namespace; each source alone has no such warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
endif()
if(TELLIMOR_LINE_TABLES)
  # after the build type's -g; what a sanitizer's report or a backtrace reads
  add_compile_options(-g1)
endif()

# The level of a test program's own sources (after the build type's), and of the precompiled
# headers they reuse. -Og takes some 60 % of the compile time of -O2. Under the sanitizers -O0
# and no check of a use after a scope's end in them (the libraries under test keep it) take half
# that of -Og: a test's own code is little of what it runs.
function(tellimor_test_level target)
  if(TELLIMOR_LIGHT_TESTS AND TELLIMOR_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>
      -fno-sanitize-address-use-after-scope)
  elseif(TELLIMOR_LIGHT_TESTS)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
  endif()
endfunction()

# Sources that a unity build compiles alone: file-local names of theirs (helpers, constants in
# an unnamed namespace, a using-declaration) clash with another source of their target.
function(tellimor_unity_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# A program that runs only during the build (the icon renderer, the demo maker): no debug
# information; NO_SANITIZE (for one that links no library of the tree) also builds it without
# the sanitizers, which would only slow down each of its runs.
function(tellimor_build_tool target)
  cmake_parse_arguments(A "NO_SANITIZE" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -g0)
  if(A_NO_SANITIZE AND TELLIMOR_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_link_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()

if(TELLIMOR_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # An undefined-behaviour report ends the run as a crash does, so that libFuzzer keeps its input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A program that only makes pictures or artifacts under a real X server (the screenshot programs,
# the study frames end to end). The sanitizer pass runs none of them (test.sh names them), so its
# build leaves such targets out; the widget tests are built and run there.
function(tellimor_gui_only target)
  if(TELLIMOR_SANITIZE)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
endfunction()

# Static library of shared sources, compiled PIC and linked into each deliverable.
function(tellimor_static_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_INCLUDES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TELLIMOR_WARNINGS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include ${A_PUBLIC_INCLUDES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# A library loaded by file name: Name.so in the program folder, exporting only its entry.
function(tellimor_shared_library name)
  cmake_parse_arguments(A "" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  if(NOT A_OUTPUT_NAME)
    set(A_OUTPUT_NAME ${name})
  endif()
  target_compile_options(${name} PRIVATE ${TELLIMOR_WARNINGS})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${A_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${TELLIMOR_APP_DIR}
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL)
endfunction()

# GoogleTest executable; its tests are listed when ctest runs.
# Tests find the built program folder through TELLIMOR_APP_DIR and their data through TELLIMOR_TEST_DATA.
# SERIAL: each test runs alone (timing against a real clock, such as sound through a server).
function(tellimor_gtest name)
  cmake_parse_arguments(A "SERIAL" "DATA;TIMEOUT" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads ${CMAKE_DL_LIBS})
  # position-independent as Qt asks of its users, so that all share one precompiled header
  target_compile_options(${name} PRIVATE -fPIC)
  tellimor_test_level(${name})
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL tellimor_gtest_pch_if_fits [[${name}]])")
  if(NOT A_DATA)
    set(A_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT ${TELLIMOR_TEST_TIMEOUT})
  endif()
  math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${TELLIMOR_TEST_TIMEOUT_SCALE}")
  target_compile_definitions(${name} PRIVATE
    TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}" TELLIMOR_TEST_DATA="${A_DATA}")
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  set(serial)
  if(A_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 180
    PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${serial})
endfunction()

# Precompiled Qt headers for targets of widgets. One header of the umbrella includes is some
# 270 MB with debug information, so two holders make it once each, one for libraries (PIC,
# hidden symbols) and one for executables (PIE), and every other target reuses its kind's.
add_library(tellimor_qt_pch_lib STATIC ${CMAKE_CURRENT_LIST_DIR}/QtPchHolder.cpp)
set_target_properties(tellimor_qt_pch_lib PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_executable(tellimor_qt_pch_exe ${CMAKE_CURRENT_LIST_DIR}/QtPchHolder.cpp)
foreach(holder tellimor_qt_pch_lib tellimor_qt_pch_exe)
  tellimor_gui_only(${holder})
  target_compile_options(${holder} PRIVATE ${TELLIMOR_WARNINGS})
  target_link_libraries(${holder} PRIVATE Qt5::Widgets)
  target_precompile_headers(${holder} PRIVATE <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
endforeach()
# only the widget tests reuse the executables' header
tellimor_test_level(tellimor_qt_pch_exe)

# Precompiled GoogleTest and GoogleMock headers, made once and reused by every GoogleTest
# program: parsing them takes some 2 s of each batch of test sources.
add_executable(tellimor_gtest_pch ${CMAKE_CURRENT_LIST_DIR}/QtPchHolder.cpp)
target_compile_options(tellimor_gtest_pch PRIVATE ${TELLIMOR_WARNINGS} -fPIC)
target_link_libraries(tellimor_gtest_pch PRIVATE GTest::gtest GTest::gmock Threads::Threads)
target_precompile_headers(tellimor_gtest_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
tellimor_test_level(tellimor_gtest_pch)

# The macros that a target and what it links define for the system headers (_REENTRANT,
# _FILE_OFFSET_BITS, ...), each "-D" one; collected through the link closure.
function(tellimor_system_macros target out_var)
  set(seen ${target})
  set(queue ${target})
  set(found)
  while(queue)
    list(POP_FRONT queue t)
    get_target_property(type ${t} TYPE)
    set(props INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_LIBRARIES)
    if(t STREQUAL target)
      set(props COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
    endif()
    foreach(prop ${props})
      if(type STREQUAL "INTERFACE_LIBRARY" AND NOT prop MATCHES "^INTERFACE_")
        continue()
      endif()
      get_target_property(values ${t} ${prop})
      if(NOT values)
        continue()
      endif()
      foreach(v ${values})
        if(prop MATCHES "LINK_LIBRARIES$")
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" v "${v}")
          if(TARGET ${v} AND NOT v IN_LIST seen)
            list(APPEND seen ${v})
            list(APPEND queue ${v})
          endif()
        elseif(v MATCHES "^(-D)?_")
          list(APPEND found ${v})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Once the whole tree is read: a GoogleTest program reuses the shared header unless it or what it
# links defines a macro that the system headers read (the header was made without it).
function(tellimor_gtest_pch_if_fits name)
  tellimor_system_macros(${name} macros)
  if(NOT macros)
    target_precompile_headers(${name} REUSE_FROM tellimor_gtest_pch)
  endif()
endfunction()

function(tellimor_qt_pch target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_precompile_headers(${target} REUSE_FROM tellimor_qt_pch_exe)
  else()
    target_precompile_headers(${target} REUSE_FROM tellimor_qt_pch_lib)
  endif()
endfunction()

# In the sanitizer build a static library is made only when something that is built links it,
# and every program carries the runtime's defaults (cmake/SanitizerDefaults.cpp).
function(tellimor_sanitizer_targets dir)
  if(NOT TARGET tellimor_sanitizer_defaults)
    add_library(tellimor_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${t} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    elseif(type STREQUAL "EXECUTABLE")
      get_target_property(opts ${t} LINK_OPTIONS)
      if(NOT "-fno-sanitize=all" IN_LIST opts)
        target_sources(${t} PRIVATE $<TARGET_OBJECTS:tellimor_sanitizer_defaults>)
      endif()
    endif()
  endforeach()

  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tellimor_sanitizer_targets(${sub})
  endforeach()
endfunction()

# System libraries that the libraries of the tree pull in when loaded and whose constructors keep
# memory through their own globals (OpenMP's settings, pixman's routines, what FFmpeg's demuxers
# bring in): unloaded with a library of ours, that memory is told as leaked. The sanitizer build's
# widget tests link them, so they stay loaded until the process ends.
set(TELLIMOR_RESIDENT_LIBRARIES gomp pixman-1 avformat)
function(tellimor_keep_resident target)
  foreach(lib ${TELLIMOR_RESIDENT_LIBRARIES})
    find_library(TELLIMOR_RESIDENT_${lib} NAMES ${lib} lib${lib}.so.1 lib${lib}.so.0)
    if(TELLIMOR_RESIDENT_${lib})
      target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${TELLIMOR_RESIDENT_${lib}} -Wl,--pop-state)
    endif()
  endforeach()
endfunction()

# QtTest executable for widgets, run offscreen. COST: its seconds in a run of the sanitizer
# build, for one that takes much longer than the rest, so that ctest starts it among the first
# (a fresh build has no times of an earlier run).
function(tellimor_qttest name)
  cmake_parse_arguments(A "" "DATA;TIMEOUT;COST" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_options(${name} PRIVATE ${TELLIMOR_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE ${A_LIBS} Qt5::Test Qt5::Widgets)
  tellimor_qt_pch(${name})
  tellimor_test_level(${name})
  if(TELLIMOR_SANITIZE)
    tellimor_keep_resident(${name})
  endif()
  # A widget test's own classes are mocced into its sources, so the moc collection is mostly
  # empty: loading the Qt header (over 250 MB) would be nearly all of its compile.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(NOT A_DATA)
    set(A_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT ${TELLIMOR_TEST_TIMEOUT})
  endif()
  math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${TELLIMOR_TEST_TIMEOUT_SCALE}")
  target_compile_definitions(${name} PRIVATE
    TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}" TELLIMOR_TEST_DATA="${A_DATA}")
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  # Through a script that marks a passed run with skipped functions, shown then as skipped.
  add_test(NAME ${name} COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/qttest-run.sh $<TARGET_FILE:${name}>)
  # "gui": a widget test, run offscreen in both passes. QtTest's own limit of a test function
  # (five minutes) is the test's: one function of many cases may take minutes on busy cores.
  math(EXPR function_ms "${A_TIMEOUT} * 1000")
  set(env "QT_QPA_PLATFORM=offscreen" "QTEST_FUNCTION_TIMEOUT=${function_ms}")
  if(TELLIMOR_SANITIZE)
    # Leaks are told with stacks unwound through Qt, so that what the offscreen platform keeps is
    # known by them; ten frames of each reach what the suppressions name, and unwinding no
    # further takes a third less of the tests' time.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=10"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/qt-offscreen-leaks.supp")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${env}" LABELS gui
    SKIP_REGULAR_EXPRESSION "qttest-run: some functions skipped")
  if(A_COST)
    set_tests_properties(${name} PROPERTIES COST ${A_COST})
  endif()
endfunction()

# Google Benchmark executable; never run by ctest.
function(tellimor_benchmark name)
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads ${CMAKE_DL_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# libFuzzer target; only with clang and TELLIMOR_FUZZ. INPUTS names folders of kept inputs (the
# seed corpus, the crashers found): a GoogleTest test_<name> replays them in every build.
function(tellimor_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INPUTS" ${ARGN})
  if(A_INPUTS)
    string(REPLACE ";" "|" _inputs "${A_INPUTS}")
    tellimor_gtest(test_${name}
      SOURCES ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/FuzzReplayTest.cpp
      LIBS ${A_LIBS})
    target_compile_definitions(test_${name} PRIVATE TELLIMOR_FUZZ_INPUTS="${_inputs}")
  endif()
  if(NOT TELLIMOR_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_LIBS} ${CMAKE_DL_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
