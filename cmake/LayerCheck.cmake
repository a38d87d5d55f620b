# Checks that no source reaches up a layer: each folder may include its own files, the folders of
# lower layers, include/ and the few neighbours listed below. Run as:
# cmake -DSOURCE_DIR=... -P LayerCheck.cmake
set(_layers
  "platform:0" "base:1" "xmlstore:2" "outside:2" "options:3" "settings:3"
  "cwdata:4" "manager:4" "subtitles:4" "material2:4" "shell:5" "playback:6"
  "study:7" "creation:7" "editor:7" "views:7" "export:7" "translator:7" "app:8")
# Same-layer includes that are part of the design: the editor uses the views, the study frames
# start the export, the disc-subtitle library and the version-2 material library share the data
# library's picture decoder.
set(_allowed "editor>views" "study>export" "outside>cwdata/vobsub" "material2>cwdata/vobsub")

foreach(entry ${_layers})
  string(REPLACE ":" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 rank)
  set(_rank_${name} ${rank})
  list(APPEND _folders ${name})
endforeach()

set(_bad)
foreach(folder ${_folders})
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z0-9_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" target "${line}")
      string(REGEX REPLACE "/.*" "" top "${target}")
      if(top STREQUAL folder OR NOT DEFINED _rank_${top})
        continue()
      endif()
      set(up FALSE)
      if(_rank_${top} GREATER _rank_${folder})
        set(up TRUE)
      elseif(_rank_${top} EQUAL _rank_${folder} AND (_rank_${top} EQUAL 4 OR _rank_${top} EQUAL 7))
        set(up TRUE)  # the data libraries and the pages stand beside each other
      endif()
      foreach(allow ${_allowed})
        string(REPLACE ">" ";" ab "${allow}")
        list(GET ab 0 from)
        list(GET ab 1 to)
        string(LENGTH "${to}" tolen)
        string(SUBSTRING "${target}" 0 ${tolen} head)
        if(from STREQUAL folder AND head STREQUAL to)
          set(up FALSE)
        endif()
      endforeach()
      if(up)
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
        list(APPEND _bad "${rel} includes ${target}")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE _public "${SOURCE_DIR}/include/*.h")
foreach(file ${_public})
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z0-9_]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" target "${line}")
    string(REGEX REPLACE "/.*" "" top "${target}")
    if(DEFINED _rank_${top})
      file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
      list(APPEND _bad "${rel} includes ${target}")
    endif()
  endforeach()
endforeach()

if(_bad)
  list(JOIN _bad "\n  " text)
  message(FATAL_ERROR "Includes that reach up a layer:\n  ${text}")
endif()
message(STATUS "No include reaches up a layer.")
