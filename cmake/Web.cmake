# The web target's libraries (Emscripten). tools/web/build_libs.sh builds SDL2, SDL2_ttf,
# SDL2_image, Box2D, freetype, libpng and zlib from Debian's sources into SK_WEB_PREFIX; this file
# gives them the same target names the desktop build gets from find_package, so that the engine's
# and the game's CMake files serve both builds unchanged. The header-only libraries (spdlog with
# fmt, CLI11, nlohmann-json, GLM) are Debian's own headers, copied beside the build so that the
# rest of the host's /usr/include stays out of the web build. OpenAL is Emscripten's own, over
# WebAudio.
set(SK_WEB_PREFIX "" CACHE PATH "Libraries built for the web by tools/web/build_libs.sh")
set(SK_HOST_INCLUDE "/usr/include" CACHE PATH "Where Debian's header-only libraries are")
if(NOT EXISTS "${SK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SK_WEB_PREFIX (${SK_WEB_PREFIX}) holds no web libraries: run tools/web/build_libs.sh")
endif()

set(sk_web_headers "${CMAKE_BINARY_DIR}/host_headers")
foreach(dir spdlog fmt CLI nlohmann glm)
  if(NOT EXISTS "${SK_HOST_INCLUDE}/${dir}")
    message(FATAL_ERROR "${SK_HOST_INCLUDE}/${dir} is missing (tools/web/packages.txt installs it)")
  endif()
  file(COPY "${SK_HOST_INCLUDE}/${dir}" DESTINATION "${sk_web_headers}")
endforeach()

function(sk_web_static target file)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LINKS" ${ARGN})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${SK_WEB_PREFIX}/lib/${file}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${ARG_LINKS}")
endfunction()

function(sk_web_headers target)
  cmake_parse_arguments(ARG "" "" "DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  # Imported: included as system headers, so their warnings are not ours (CI builds with -Werror).
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${sk_web_headers}"
                                             INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

set(sk_inc "${SK_WEB_PREFIX}/include")
sk_web_static(sk_web_zlib libz.a INCLUDES "${sk_inc}")
sk_web_static(sk_web_freetype libfreetype.a INCLUDES "${sk_inc}/freetype2" LINKS sk_web_zlib)
sk_web_static(SDL2::SDL2 libSDL2.a INCLUDES "${sk_inc}/SDL2;${sk_inc}")
sk_web_static(PNG::PNG libpng16.a INCLUDES "${sk_inc}" LINKS sk_web_zlib)
sk_web_static(SDL2_ttf::SDL2_ttf libSDL2_ttf.a INCLUDES "${sk_inc}/SDL2" LINKS "SDL2::SDL2;sk_web_freetype")
sk_web_static(SDL2_image::SDL2_image libSDL2_image.a INCLUDES "${sk_inc}/SDL2" LINKS "SDL2::SDL2;PNG::PNG")
sk_web_static(box2d::box2d libbox2d.a INCLUDES "${sk_inc}")
# Debian's spdlog is set to use the separate fmt; both header-only here.
sk_web_headers(spdlog::spdlog DEFINES "FMT_HEADER_ONLY=1")
sk_web_headers(CLI11::CLI11)
sk_web_headers(nlohmann_json::nlohmann_json)
sk_web_headers(glm::glm)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")

# find_package(PNG) elsewhere finds the same library.
set(PNG_LIBRARY "${SK_WEB_PREFIX}/lib/libpng16.a" CACHE FILEPATH "")
set(PNG_PNG_INCLUDE_DIR "${sk_inc}" CACHE PATH "")
set(ZLIB_LIBRARY "${SK_WEB_PREFIX}/lib/libz.a" CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR "${sk_inc}" CACHE PATH "")

# Emscripten's libc++ 13 keeps coroutines under std::experimental, and its clang warns that it
# will stop looking there; this clang still does.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The game's code reports errors by exception in places (CLI11, std::filesystem, JSON): catch them,
# with WebAssembly's own exceptions (every browser since 2021-22) rather than through JavaScript,
# which wraps each call that may throw and makes the code a good part larger.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The data directory's browser storage (engine/platform/data_dir.cpp).
add_link_options(-lidbfs.js)
# As on the desktop (CMakeLists.txt): the simulation's floating point without fused operations.
add_compile_options(-ffp-contract=off)
