# The engine and the production layer, one static library per layer. A library compiles with
# the headers of its own folders and of the layers it names beneath it, and no others, so an
# include that points up the layers fails to compile.
#
#   v3d_exception   the exception classes and debug assertions (Base/, Common/)
#   v3d_common      handles, log, math, paths, XML, serialization, containers (Common/)
#   v3d_image       images and their file handlers (Image/)
#   v3d_framework   abstract engine, factory, scene graph, resources, post-processing
#                   (Base/, Factory/, Scene/, which the design ties together)
#   v3d_win32       render window, window procedure, timer (Win32/, the program entry aside)
#   v3d_d3d         the Direct3D back end (D3D/)
#   v3d_production  the player, layers, cue list and effects (Main/)

# v3d_layer(<library> FOLDERS <folders> [LEAVE_OUT <file names>] [LAYERS <libraries beneath>])
function(v3d_layer name)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;LEAVE_OUT;LAYERS" ${ARGN})
  set(sources "")
  set(includes "")
  foreach(folder ${LAYER_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
    list(APPEND includes ${CMAKE_SOURCE_DIR}/${folder})
  endforeach()
  foreach(file ${LAYER_LEAVE_OUT})
    list(FILTER sources EXCLUDE REGEX ".*/${file}$")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  target_link_libraries(${name} PUBLIC ${LAYER_LAYERS})
endfunction()

# Common/ and Image/ throw the exception classes of Base/, so those classes and the assertion
# report they make are the lowest library; it shows its two headers and nothing else of Base/.
set(exception_headers ${CMAKE_BINARY_DIR}/layers/exception)
foreach(header Base/V3D_ExceptionBase.h Common/V3D_Assert.h)
  get_filename_component(header_name ${header} NAME)
  file(CONFIGURE OUTPUT ${exception_headers}/${header_name}
       CONTENT "// Made by the build: forwards to the exception layer's own header.\n#include \"${CMAKE_SOURCE_DIR}/${header}\"\n")
endforeach()
add_library(v3d_exception STATIC ${CMAKE_SOURCE_DIR}/Base/V3D_ExceptionBase.cpp ${CMAKE_SOURCE_DIR}/Common/V3D_Assert.cpp)
target_include_directories(v3d_exception PUBLIC ${exception_headers})
target_link_libraries(v3d_exception PUBLIC platform_win32)

v3d_layer(v3d_common FOLDERS Common LEAVE_OUT V3D_Assert.cpp LAYERS v3d_exception platform_win32)
v3d_layer(v3d_image FOLDERS Image LAYERS v3d_common platform_jpeg PkgConfig::PNGLIB)
v3d_layer(v3d_framework FOLDERS Base Factory Scene LEAVE_OUT V3D_ExceptionBase.cpp LAYERS v3d_image)
v3d_layer(v3d_win32 FOLDERS Win32 LEAVE_OUT V3D_MainWin32.cpp LAYERS v3d_framework platform_win32)
# The Direct3D engine opens the Win32 render window and timer, so v3d_win32 lies beneath it.
v3d_layer(v3d_d3d FOLDERS D3D LAYERS v3d_win32 platform_d3d9 platform_d3dx9 platform_dinput)
v3d_layer(v3d_production FOLDERS Main LAYERS v3d_framework platform_audio platform_win32)

# EngineBase::Create makes the Direct3D engine: the one reference up the layers, by design.
set_source_files_properties(${CMAKE_SOURCE_DIR}/Base/V3D_EngineBase.cpp PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/D3D)
target_link_libraries(v3d_framework INTERFACE $<LINK_ONLY:v3d_d3d>)
