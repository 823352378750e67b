# The production: the program entry on the engine, played from the run directory the
# content generator writes, where it also finds its shaders under "./DX9Shaders/".
set(V3D_RUN_DIR ${CMAKE_BINARY_DIR}/run)

add_executable(ridethesignal ${CMAKE_SOURCE_DIR}/Win32/V3D_MainWin32.cpp
               ${CMAKE_SOURCE_DIR}/Platform/win32/main/WinMain.cpp)
target_link_libraries(ridethesignal PRIVATE vantor3d)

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
add_dependencies(ridethesignal run_shaders)
if(TARGET content)
  add_dependencies(ridethesignal content)
endif()

# The tests that play the production run this program on a copy of the run directory.
foreach(test_target test_production test_production_e2e bench_effects)
  if(TARGET ${test_target})
    target_compile_definitions(${test_target} PRIVATE V3D_RUN_DIR="${V3D_RUN_DIR}"
                               V3D_PRODUCTION="$<TARGET_FILE:ridethesignal>")
    add_dependencies(${test_target} ridethesignal)
  endif()
endforeach()
