# One place for build flags: every target links corvane_options.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# CORVANE_SANITIZE: empty, "address;undefined" or "thread".
set(CORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with (address;undefined or thread)")

# Warnings stop the build only where asked (scripts/test.sh, our own builds): another compiler
# version warns differently, and a packager's build should not stop on that.
option(CORVANE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

add_library(corvane_options INTERFACE)
target_compile_options(corvane_options INTERFACE -Wall -Wextra)
if(CORVANE_WARNINGS_AS_ERRORS)
  target_compile_options(corvane_options INTERFACE -Werror)
endif()
target_compile_definitions(corvane_options INTERFACE
  QT_NO_KEYWORDS
  CORVANE_VERSION_STRING="${PROJECT_VERSION}")

# CORVANE_FUZZ: the libFuzzer build of tests/fuzz (scripts/fuzz.sh), under AddressSanitizer and
# UndefinedBehaviorSanitizer. Every layer gets the fuzzer's coverage instrumentation, so that the
# targets are guided through the project's code.
option(CORVANE_FUZZ "Build the libFuzzer targets of tests/fuzz (clang)" OFF)
if(CORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CORVANE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(NOT CORVANE_SANITIZE)
    set(CORVANE_SANITIZE "address;undefined")
  endif()
  target_compile_options(corvane_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(CORVANE_SANITIZE)
  list(JOIN CORVANE_SANITIZE "," _corvane_san)
  target_compile_options(corvane_options INTERFACE
    -fsanitize=${_corvane_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(corvane_options INTERFACE -fsanitize=${_corvane_san})
endif()

# AUTOMOC runs again only when a source it already knew or a list file of the target's folder
# changes, so a Q_OBJECT header added to a globbed folder would never be moc'ed in an existing
# build (the link fails on its meta-object). Naming the target's sources in a list file of the
# folder makes a changed glob run it again. Call it from the target's folder.
function(corvane_autogen_follows_sources target)
  list(JOIN ARGN "\n# " _lines)
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.cmake)
  # Written only when the list changes, so an unchanged folder costs no AUTOMOC run.
  file(CONFIGURE OUTPUT ${_file} CONTENT "# Sources of ${target}\n# ${_lines}\n")
  include(${_file})
endfunction()

# A layer is a static library over the sources of its folder.
function(corvane_layer name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT _sources)
    # A layer that has no units yet still gives a target to link against.
    set(_sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_sources})
  corvane_autogen_follows_sources(${name} ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC corvane_options ${ARG_LINK})
endfunction()

# Under ThreadSanitizer a program that starts child processes starts them as copies of itself
# (see tsan/childstart.cpp); a source of the program itself, since nothing would pull it from an
# archive. Nothing changes in other builds.
function(corvane_thread_sanitizer_child_start program)
  if("thread" IN_LIST CORVANE_SANITIZE)
    target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/tsan/childstart.cpp)
  endif()
endfunction()
