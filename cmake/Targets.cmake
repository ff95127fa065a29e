# Warnings per target; CI (CI=true in the environment) turns them into errors.
function(sk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 reports false -Wrestrict overlaps inside std::string concatenation at -O2.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Names the library that owns the calling folder's sources and headers: the layers test checks
# their includes against its links.
function(sk_owns_folder target)
  set_property(GLOBAL APPEND PROPERTY SK_FOLDER_LIBRARIES ${target})
endfunction()

# A static library made of every .cpp in the calling folder.
function(sk_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    sk_warnings(${target})
  else()
    # A folder with headers only (or not written yet).
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  sk_owns_folder(${target})
endfunction()
