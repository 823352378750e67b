# Sources are found by folder, so adding a class is adding its files.

set(V3D_ENGINE_FOLDERS Common Image Base Factory Scene D3D Win32 Main)
set(V3D_PLATFORM_TARGETS "")
set(V3D_PLATFORM_INCLUDES "")
foreach(stand_in win32 d3d9 d3dx9 dinput audio jpeg)
  list(APPEND V3D_PLATFORM_INCLUDES ${CMAKE_SOURCE_DIR}/Platform/${stand_in})
endforeach()

# Extra libraries a stand-in links; set before v3d_platform_library is called.
set(V3D_PLATFORM_LIBS_win32 "")
set(V3D_PLATFORM_LIBS_d3d9 "")
set(V3D_PLATFORM_LIBS_d3dx9 "")
set(V3D_PLATFORM_LIBS_dinput "")
set(V3D_PLATFORM_LIBS_audio "")
set(V3D_PLATFORM_LIBS_jpeg "")
set(V3D_ENGINE_LIBS "")
if(EXISTS ${CMAKE_SOURCE_DIR}/cmake/PlatformLibs.cmake)
  include(${CMAKE_SOURCE_DIR}/cmake/PlatformLibs.cmake)
endif()

function(v3d_platform_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Platform/${name}/*.cpp)
  if(sources)
    add_library(platform_${name} STATIC ${sources})
    target_include_directories(platform_${name} PUBLIC ${V3D_PLATFORM_INCLUDES})
    target_link_libraries(platform_${name} PUBLIC ${V3D_PLATFORM_LIBS_${name}})
    set(V3D_PLATFORM_TARGETS ${V3D_PLATFORM_TARGETS} platform_${name} PARENT_SCOPE)
  endif()
endfunction()

# The program entry lives in Win32/V3D_MainWin32.cpp and is left out of the library.
function(v3d_engine_library)
  set(sources "")
  set(includes "")
  foreach(folder ${V3D_ENGINE_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
    list(APPEND includes ${CMAKE_SOURCE_DIR}/${folder})
  endforeach()
  list(FILTER sources EXCLUDE REGEX ".*/V3D_MainWin32\\.cpp$")
  add_library(vantor3d STATIC ${sources})
  target_include_directories(vantor3d PUBLIC ${includes} ${V3D_PLATFORM_INCLUDES})
  # Stand-ins and the engine call each other both ways (the device keeps engine-free,
  # but the engine calls every stand-in), so link them as one group.
  target_link_libraries(vantor3d PUBLIC -Wl,--start-group ${V3D_PLATFORM_TARGETS} -Wl,--end-group ${V3D_ENGINE_LIBS})
endfunction()
