# The stand-ins for the platform the engine was written for, one static library per folder of
# Platform/, each on the Linux libraries it names and the stand-ins it builds on.

# v3d_stand_in(<folder> [STAND_INS <stand-ins it builds on>] [LIBS <Linux libraries>])
function(v3d_stand_in name)
  cmake_parse_arguments(STAND_IN "" "" "STAND_INS;LIBS" ${ARGN})
  set(folder ${CMAKE_SOURCE_DIR}/Platform/${name})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  add_library(platform_${name} STATIC ${sources})
  target_include_directories(platform_${name} PUBLIC ${folder})
  set(stand_ins "")
  foreach(stand_in ${STAND_IN_STAND_INS})
    target_link_libraries(platform_${name} PUBLIC platform_${stand_in})
    list(APPEND stand_ins platform_${stand_in})
  endforeach()
  target_link_libraries(platform_${name} PUBLIC ${STAND_IN_LIBS})
  v3d_include_unit(platform_${name} FILES ${sources} ${headers} FOLDERS ${folder} SEES ${stand_ins})
endfunction()

v3d_stand_in(win32 LIBS PkgConfig::SDL2 PkgConfig::GL PkgConfig::EGL)
v3d_stand_in(d3dx9 STAND_INS win32 LIBS ${V3D_SHADER_COMPILER_LIBS})
# The device reads the compiled shaders in the form the compiler stand-in writes them.
v3d_stand_in(d3d9 STAND_INS win32 d3dx9 LIBS PkgConfig::GL PkgConfig::EGL PkgConfig::SDL2)
v3d_stand_in(dinput STAND_INS win32 LIBS PkgConfig::SDL2)
v3d_stand_in(audio STAND_INS win32 LIBS PkgConfig::VORBISFILE PkgConfig::SDL2 Threads::Threads)
v3d_stand_in(jpeg LIBS PkgConfig::JPEGLIB)

# glslang is built without RTTI, so UBSan's vptr check cannot look at its classes.
set_source_files_properties(${CMAKE_SOURCE_DIR}/Platform/d3dx9/ShaderCompiler.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
