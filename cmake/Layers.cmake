# The engine and the production layer, one static library per layer. A library compiles with
# the headers of its own folders and of the layers it names beneath it, and no others, so an
# include that points up the layers fails to compile; one the compiler would still find, by a
# path relative to the including file or to a folder it sees, fails the check the build runs
# before compiling any layer (cmake/CheckIncludes.cmake), as does one into a stand-in the layer
# does not build on or out of the layers altogether.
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
  set(headers "")
  set(includes "")
  foreach(folder ${LAYER_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB folder_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.inl)
    list(APPEND sources ${folder_sources})
    list(APPEND headers ${folder_headers})
    list(APPEND includes ${CMAKE_SOURCE_DIR}/${folder})
  endforeach()
  foreach(file ${LAYER_LEAVE_OUT})
    list(FILTER sources EXCLUDE REGEX ".*/${file}$")
    list(FILTER headers EXCLUDE REGEX ".*/${file}$")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${includes})
  target_link_libraries(${name} PUBLIC ${LAYER_LAYERS})
  v3d_include_unit(${name} FILES ${sources} ${headers} FOLDERS ${includes} SEES ${LAYER_LAYERS} LAYER)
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
set(exception_files Base/V3D_ExceptionBase.h Base/V3D_ExceptionBase.cpp Common/V3D_Assert.h Common/V3D_Assert.cpp)
list(TRANSFORM exception_files PREPEND ${CMAKE_SOURCE_DIR}/)
v3d_include_unit(v3d_exception FILES ${exception_files} FOLDERS ${exception_headers} SEES platform_win32 LAYER)

v3d_layer(v3d_common FOLDERS Common LEAVE_OUT V3D_Assert.cpp V3D_Assert.h LAYERS v3d_exception platform_win32)
v3d_layer(v3d_image FOLDERS Image LAYERS v3d_common platform_jpeg PkgConfig::PNGLIB)
v3d_layer(v3d_framework FOLDERS Base Factory Scene LEAVE_OUT V3D_ExceptionBase.cpp V3D_ExceptionBase.h LAYERS v3d_image)
v3d_layer(v3d_win32 FOLDERS Win32 LEAVE_OUT V3D_MainWin32.cpp LAYERS v3d_framework platform_win32)
# The Direct3D engine opens the Win32 render window and timer, so v3d_win32 lies beneath it.
v3d_layer(v3d_d3d FOLDERS D3D LAYERS v3d_win32 platform_d3d9 platform_d3dx9 platform_dinput)
v3d_layer(v3d_production FOLDERS Main LAYERS v3d_framework platform_audio platform_win32)

# EngineBase::Create makes the Direct3D engine: the one reference up the layers, by design.
v3d_include_tie(Base/V3D_EngineBase.cpp v3d_d3d)
target_link_libraries(v3d_framework INTERFACE $<LINK_ONLY:v3d_d3d>)

# The program entry sees every layer.
v3d_include_unit(ridethesignal FILES ${CMAKE_SOURCE_DIR}/Win32/V3D_MainWin32.cpp SEES v3d_production v3d_d3d LAYER)
v3d_include_check()
