# Peer libraries the benchmarks measure the engine against.
find_package(pugixml REQUIRED)
if(TARGET bench_xml)
  target_link_libraries(bench_xml PRIVATE pugixml::pugixml)
endif()

# The image benchmark makes its files with the tests' own fixture writers.
if(TARGET bench_images)
  add_library(bench_image_fixtures STATIC ${CMAKE_SOURCE_DIR}/tests/support/ImageFixtures.cpp)
  target_include_directories(bench_image_fixtures PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(bench_image_fixtures PUBLIC PkgConfig::PNGLIB PkgConfig::JPEGLIB)
  target_link_libraries(bench_images PRIVATE bench_image_fixtures)
endif()

# The scene benchmark installs the subsystems it needs in a type-0 engine, as the tests do.
if(TARGET bench_scene)
  add_library(bench_engine_access STATIC ${CMAKE_SOURCE_DIR}/tests/support/EngineTestAccess.cpp
                                         ${CMAKE_SOURCE_DIR}/tests/support/OffscreenRenderer.cpp
                                         ${CMAKE_SOURCE_DIR}/tests/support/SceneShaders.cpp)
  target_include_directories(bench_engine_access PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(bench_engine_access PUBLIC vantor3d)
  target_link_libraries(bench_scene PRIVATE bench_engine_access)
endif()

# The renderer benchmark builds its engine the same way.
if(TARGET bench_renderer)
  target_link_libraries(bench_renderer PRIVATE bench_engine_access)
endif()

# The effect benchmark draws through the real engine and starts the program, with the tests'
# engine access, display and program helpers.
if(TARGET bench_effects)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_library(bench_production_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/EngineTestAccess.cpp
              ${CMAKE_SOURCE_DIR}/tests/support/ProductionRun.cpp ${CMAKE_SOURCE_DIR}/tests/support/XvfbDisplay.cpp)
  target_include_directories(bench_production_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(bench_production_support PUBLIC vantor3d PkgConfig::X11)
  target_link_libraries(bench_effects PRIVATE bench_production_support)
endif()
if(TARGET bench_shader_compile)
  target_compile_definitions(bench_shader_compile PRIVATE V3D_SHADER_DIR="${CMAKE_SOURCE_DIR}/DX9Shaders")
endif()
