# cmake -DROOT=<source tree> -P CheckLayerArrows.cmake
# Fails when a file includes from a layer above its own. Each rule names a folder and the
# folders its files may include from (by path from the repository root); system and library
# headers in <> are not checked. The control library's rooms, from the bottom up, are
# graphics, persistence, skin, controls; the download engine knows no window and no service.
set(rules
  "platform/|platform/"
  "support/|platform/ support/"
  "service/|platform/ support/ service/"
  "public/rdcontrol/graphics/|platform/ support/ public/rdcontrol/graphics/"
  "public/rdcontrol/persistence/|platform/ support/ public/rdcontrol/graphics/ public/rdcontrol/persistence/"
  "public/rdcontrol/skin/|platform/ support/ public/rdcontrol/graphics/ public/rdcontrol/persistence/ public/rdcontrol/skin/"
  "public/rdcontrol/controls/|platform/ support/ public/rdcontrol/"
  "Installer/Downloader/Engine/|platform/ support/ Installer/Downloader/Engine/")
set(faults "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE " " ";" allowed "${allowed}")
  file(GLOB_RECURSE files "${ROOT}/${folder}*.h" "${ROOT}/${folder}*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
      if(NOT path MATCHES "/")
        continue()  # a header beside the file
      endif()
      set(ok FALSE)
      foreach(prefix ${allowed})
        string(FIND "${path}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(APPEND faults "  ${shown} (${folder}) includes ${path}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that run up a layer:\n${faults}")
endif()
