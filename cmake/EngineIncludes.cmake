# Fails when a source or header of the cell engine (cells/, not its
# subfolders) includes anything of the cloning program's cells or of the
# adjustment program: the engine knows neither program. Run by ctest with
# -DROOT=<source root>.
file(GLOB sources ${ROOT}/cells/*.h ${ROOT}/cells/*.cpp)
set(found)
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](cells/cloning|adjust)/")
  foreach(line ${lines})
    file(RELATIVE_PATH rel ${ROOT} ${source})
    list(APPEND found "${rel}: ${line}")
  endforeach()
endforeach()
if(NOT sources)
  message(FATAL_ERROR "No sources of the engine under ${ROOT}/cells.")
endif()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "The cell engine includes a program's cells:\n  ${text}")
endif()
