# Installs the build into a fresh prefix and checks what a person gets: a program that runs from
# there, a valid desktop entry in the Game category, a 256x256 PNG icon, and a manifest that
# removes every installed file. The build directory's own install manifest (what a person's real
# install wrote, and what they uninstall with) is kept as it was.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P install_check.cmake
foreach(var BUILD_DIR PREFIX VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_check.cmake needs -D${var}=...")
  endif()
endforeach()

set(manifest ${BUILD_DIR}/install_manifest.txt)
set(kept ${PREFIX}.kept-manifest)
file(REMOVE_RECURSE ${PREFIX})
file(REMOVE ${kept})
if(EXISTS ${manifest})
  file(RENAME ${manifest} ${kept})
endif()

set(failures "")
macro(fail message)
  list(APPEND failures "${message}")
endmacro()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}): ${out}${err}")
endif()

set(program ${PREFIX}/bin/sourcekeeper)
set(desktop ${PREFIX}/share/applications/sourcekeeper.desktop)
set(icon ${PREFIX}/share/icons/hicolor/256x256/apps/sourcekeeper.png)
foreach(f ${program} ${desktop} ${icon})
  if(NOT EXISTS ${f})
    fail("not installed: ${f}")
  endif()
endforeach()

if(EXISTS ${program})
  # Run from elsewhere than the build: nothing but the fonts is looked up at run time.
  execute_process(COMMAND ${program} --version WORKING_DIRECTORY ${PREFIX}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "sourcekeeper ${VERSION}")
    fail("bin/sourcekeeper --version gave status ${rc}, '${out}' ${err}")
  endif()
  # A short run of the arena with a screenshot: the installed program plays and paints.
  file(MAKE_DIRECTORY ${PREFIX}/data)
  execute_process(COMMAND ${program} --headless --scene 2 --seconds 1 --data-dir ${PREFIX}/data
                          --screenshot ${PREFIX}/shot.png
                  WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${PREFIX}/shot.png)
    fail("the installed program did not run (${rc}): ${out}${err}")
  endif()
  file(REMOVE_RECURSE ${PREFIX}/data ${PREFIX}/shot.png)
endif()

if(EXISTS ${desktop})
  file(READ ${desktop} entry)
  set(entry "\n${entry}")
  if(NOT entry MATCHES "\nCategories=([^\n]*;)?Game;")
    fail("the desktop entry is not in the Game category")
  endif()
  string(FIND "${entry}" "\nExec=${program}\n" at)
  if(at EQUAL -1)
    fail("the desktop entry does not start ${program}")
  endif()
  if(NOT entry MATCHES "\nIcon=sourcekeeper\n")
    fail("the desktop entry does not name the icon")
  endif()
  find_program(validate desktop-file-validate)
  if(validate)
    execute_process(COMMAND ${validate} ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # It prints errors, warnings and hints; a hint is advice, anything else fails.
    string(REGEX MATCH "(error|warning):[^\n]*" complaint "${out}${err}")
    if(NOT rc EQUAL 0 OR complaint)
      fail("desktop-file-validate: ${out}${err}")
    endif()
  else()
    message(STATUS "desktop-file-validate is not installed (package desktop-file-utils): entry checked by hand only")
  endif()
endif()

if(EXISTS ${icon})
  # A PNG's signature, then the IHDR chunk: its width and height as 32-bit big-endian numbers.
  file(READ ${icon} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 24 8 chunk)
  string(SUBSTRING "${head}" 32 16 size)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    fail("the icon is not a PNG")
  elseif(NOT size STREQUAL "0000010000000100")
    fail("the icon is not 256x256 (IHDR ${size})")
  endif()
endif()

# Uninstalling is removing what the manifest lists: afterwards no file may be left in the prefix.
if(EXISTS ${manifest})
  file(STRINGS ${manifest} installed)
  list(LENGTH installed count)
  if(NOT count EQUAL 3)
    fail("the manifest lists ${count} files, not 3: ${installed}")
  endif()
  file(REMOVE ${installed})
  file(GLOB_RECURSE left ${PREFIX}/*)
  if(left)
    fail("files left after removing the manifest's: ${left}")
  endif()
else()
  list(APPEND failures "cmake --install wrote no install_manifest.txt")
endif()

file(REMOVE ${manifest})
if(EXISTS ${kept})
  file(RENAME ${kept} ${manifest})
endif()
file(REMOVE_RECURSE ${PREFIX})

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Install check failed:\n  ${text}")
endif()
message(STATUS "Installed, ran, validated and uninstalled from ${PREFIX}")
