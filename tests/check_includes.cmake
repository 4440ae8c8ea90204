# Fails when a source of src/ includes a file by a path with "..": such an include reaches past
# the include folder of its layer, so the layer rule would not hold for it.
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\.")
  foreach(line ${lines})
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${source})
    string(APPEND found "  ${rel}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that climb out of their layer:\n${found}")
endif()
