# The Linux libraries under each stand-in, and the libraries the engine calls itself.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(JPEGLIB REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNGLIB REQUIRED IMPORTED_TARGET libpng)

set(V3D_PLATFORM_LIBS_win32 PkgConfig::SDL2 PkgConfig::GL PkgConfig::EGL)
set(V3D_PLATFORM_LIBS_d3d9 PkgConfig::GL PkgConfig::EGL PkgConfig::SDL2)
set(V3D_PLATFORM_LIBS_dinput PkgConfig::SDL2)
set(V3D_PLATFORM_LIBS_audio PkgConfig::VORBISFILE PkgConfig::SDL2 pthread)
set(V3D_PLATFORM_LIBS_jpeg PkgConfig::JPEGLIB)
# The shader compiler stand-in: glslang's HLSL front end, then SPIRV-Cross's GLSL back end
# (the static C++ libraries of both). By name: glslang's CMake package wants the validator
# program, which the -dev package does not carry.
set(V3D_PLATFORM_LIBS_d3dx9 glslang SPIRV MachineIndependent GenericCodeGen OGLCompiler OSDependent HLSL
    glslang-default-resource-limits SPIRV-Tools-opt SPIRV-Tools spirv-cross-glsl spirv-cross-core pthread)

set(V3D_ENGINE_LIBS PkgConfig::PNGLIB)
# glslang is built without RTTI, so UBSan's vptr check cannot look at its classes.
set_source_files_properties(${CMAKE_SOURCE_DIR}/Platform/d3dx9/ShaderCompiler.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
