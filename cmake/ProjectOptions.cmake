# One place for build flags: every target links corvane_options.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# CORVANE_SANITIZE: empty, "address;undefined" or "thread".
set(CORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with (address;undefined or thread)")

add_library(corvane_options INTERFACE)
target_compile_options(corvane_options INTERFACE -Wall -Wextra -Werror)
target_compile_definitions(corvane_options INTERFACE
  QT_NO_KEYWORDS
  CORVANE_VERSION_STRING="${PROJECT_VERSION}")

if(CORVANE_SANITIZE)
  list(JOIN CORVANE_SANITIZE "," _corvane_san)
  target_compile_options(corvane_options INTERFACE
    -fsanitize=${_corvane_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(corvane_options INTERFACE -fsanitize=${_corvane_san})
endif()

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
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC corvane_options ${ARG_LINK})
endfunction()
