# The table of what each layer and stand-in holds and builds on, and the check that every
# include of the layers keeps to it (cmake/CheckIncludes.cmake), which the build runs before
# compiling any layer.

# v3d_include_unit(<name> FILES <files> [FOLDERS <include folders>] [SEES <units beneath>] [LAYER])
# A layer's files are checked, a stand-in's only reached; layers come lowest first. Files and
# folders are absolute; SEES may name other libraries, which count for nothing.
function(v3d_include_unit name)
  cmake_parse_arguments(UNIT "LAYER" "" "FILES;FOLDERS;SEES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY V3D_INCLUDE_UNITS ${name})
  if(UNIT_LAYER)
    set_property(GLOBAL APPEND PROPERTY V3D_INCLUDE_LAYERS ${name})
  endif()
  foreach(part FILES FOLDERS SEES)
    set_property(GLOBAL PROPERTY V3D_INCLUDE_${name}_${part} ${UNIT_${part}})
  endforeach()
endfunction()

# v3d_include_tie(<file> <unit>): one file of a layer also sees the folders of a unit above it.
function(v3d_include_tie file unit)
  get_property(folders GLOBAL PROPERTY V3D_INCLUDE_${unit}_FOLDERS)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} PROPERTIES INCLUDE_DIRECTORIES "${folders}")
  set_property(GLOBAL APPEND PROPERTY V3D_INCLUDE_TIES "set(\"tie_${file}\" ${unit})")
endfunction()

# "set(<name> <paths relative to the source folder>)"
function(v3d_include_paths name paths out)
  set(relative "")
  foreach(path IN LISTS paths)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
    list(APPEND relative ${path})
  endforeach()
  list(JOIN relative " " relative)
  set(${out} "set(${name} ${relative})" PARENT_SCOPE)
endfunction()

# Writes the table and makes every layer's library wait for the check.
function(v3d_include_check)
  get_property(units GLOBAL PROPERTY V3D_INCLUDE_UNITS)
  get_property(layers GLOBAL PROPERTY V3D_INCLUDE_LAYERS)
  get_property(ties GLOBAL PROPERTY V3D_INCLUDE_TIES)
  list(JOIN units " " unit_names)
  list(JOIN layers " " layer_names)
  set(lines "set(root \"${CMAKE_SOURCE_DIR}\")" "set(units ${unit_names})" "set(layers ${layer_names})" ${ties})
  set(read_files "")
  foreach(unit ${units})
    get_property(files GLOBAL PROPERTY V3D_INCLUDE_${unit}_FILES)
    get_property(folders GLOBAL PROPERTY V3D_INCLUDE_${unit}_FOLDERS)
    get_property(sees GLOBAL PROPERTY V3D_INCLUDE_${unit}_SEES)
    v3d_include_paths(${unit}_files "${files}" files_line)
    v3d_include_paths(${unit}_folders "${folders}" folders_line)
    list(JOIN sees " " sees)
    list(APPEND lines ${files_line} ${folders_line} "set(${unit}_sees ${sees})")
    if(unit IN_LIST layers)
      list(APPEND read_files ${files})
    endif()
  endforeach()
  list(JOIN lines "\n" table)
  set(table_file ${CMAKE_BINARY_DIR}/layers/includes.cmake)
  file(CONFIGURE OUTPUT ${table_file} CONTENT "${table}\n" @ONLY)
  set(stamp ${CMAKE_BINARY_DIR}/layers/includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table_file} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${read_files} ${table_file} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of the layers"
    VERBATIM)
  add_custom_target(layer_includes DEPENDS ${stamp})
  foreach(unit ${layers})
    if(TARGET ${unit})
      add_dependencies(${unit} layer_includes)
    endif()
  endforeach()
endfunction()
