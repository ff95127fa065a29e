# Writes OUT, a header with the content cache's key: the game's version and a SHA-256 over the
# sources that paint the pictures and make the clips (and the compiler that builds them), so that
# any change to them makes the next start paint and synthesise afresh.
# cmake -DOUT=file.h -DVERSION=x.y.z -DTOOLCHAIN=... -DROOT=dir "-DSOURCES=a;b" -P recipe_digest.cmake
list(SORT SOURCES)
set(listing "${TOOLCHAIN}\n")
foreach(source IN LISTS SOURCES)
  file(SHA256 "${source}" sum)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  string(APPEND listing "${name} ${sum}\n")
endforeach()
string(SHA256 recipe "${listing}")
set(text "#pragma once\n// Made by game/content/recipe_digest.cmake at build time; do not edit.\n")
string(APPEND text "#define SK_CONTENT_VERSION \"${VERSION}\"\n#define SK_CONTENT_RECIPE \"${recipe}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
# Written only when it changes, so that an edit which keeps the digest rebuilds nothing.
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
