# The program: the program entry on the engine's layers, played from the run directory that
# the data generator fills, where the build also copies the shaders ("./DX9Shaders/").
add_executable(ridethesignal ${CMAKE_SOURCE_DIR}/Win32/V3D_MainWin32.cpp
               ${CMAKE_SOURCE_DIR}/Platform/win32/main/WinMain.cpp)
target_link_libraries(ridethesignal PRIVATE v3d_production v3d_win32)

file(GLOB shader_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/DX9Shaders/*)
set(shader_copies "")
foreach(source ${shader_sources})
  get_filename_component(name ${source} NAME)
  list(APPEND shader_copies ${V3D_RUN_DIR}/DX9Shaders/${name})
endforeach()
add_custom_command(OUTPUT ${shader_copies}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${V3D_RUN_DIR}/DX9Shaders
  COMMAND ${CMAKE_COMMAND} -E copy ${shader_sources} ${V3D_RUN_DIR}/DX9Shaders
  DEPENDS ${shader_sources}
  COMMENT "Copying the shaders into the run directory"
  VERBATIM)
add_custom_target(run_shaders ALL DEPENDS ${shader_copies})
add_dependencies(ridethesignal run_shaders content)

# For the programs that read the run directory: its path, and the steps that fill it.
add_library(v3d_run_directory INTERFACE)
target_compile_definitions(v3d_run_directory INTERFACE V3D_RUN_DIR="${V3D_RUN_DIR}")
add_dependencies(v3d_run_directory content run_shaders)

# For the programs that start the program itself on a copy of the run directory.
add_library(v3d_production_program INTERFACE)
target_compile_definitions(v3d_production_program INTERFACE V3D_PRODUCTION="$<TARGET_FILE:ridethesignal>")
target_link_libraries(v3d_production_program INTERFACE v3d_run_directory)
add_dependencies(v3d_production_program ridethesignal)
