# Extra libraries single test programs need.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_link_libraries(test_audio PRIVATE PkgConfig::VORBISENC PkgConfig::VORBISFILE)
# Inputs found by fuzzing are kept as fixtures in the source tree.
target_compile_definitions(test_fuzz_regressions PRIVATE V3D_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
target_compile_definitions(test_builtin_shaders PRIVATE V3D_SHADER_DIR="${CMAKE_SOURCE_DIR}/DX9Shaders")
# The program entry's own pieces are tested apart from the program.
target_sources(test_program_entry PRIVATE ${CMAKE_SOURCE_DIR}/Win32/V3D_MainWin32.cpp)
target_include_directories(test_program_entry PRIVATE ${CMAKE_SOURCE_DIR}/Win32)
# The production tests look at the program's window through the X server.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(test_support PUBLIC PkgConfig::X11)
# The production runs in real time; CI runs these apart in the sanitizer build (-L production).
set_tests_properties(test_production PROPERTIES LABELS production TIMEOUT 900)
# The whole timeline plays in real time; the sanitizer pass leaves it out (-LE e2e).
set_tests_properties(test_production_e2e PROPERTIES LABELS e2e TIMEOUT 600)
# The effect tests read the data set the content generator writes into the run directory.
target_compile_definitions(test_support PRIVATE V3D_RUN_DIR="${CMAKE_BINARY_DIR}/run")
foreach(test_target test_effects_overlay test_effects_morph test_effects_scenes)
  if(TARGET ${test_target})
    add_dependencies(${test_target} content)
  endif()
endforeach()
target_compile_definitions(test_engine_d3d PRIVATE V3D_SHADER_DIR="${CMAKE_SOURCE_DIR}/DX9Shaders")
target_compile_definitions(test_renderer_d3d PRIVATE V3D_SHADER_DIR="${CMAKE_SOURCE_DIR}/DX9Shaders")
