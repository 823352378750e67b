# Finds the Linux libraries the build links: those under the stand-ins, libpng under the
# image library, and the writers and peers the data generator, tests and benchmarks use.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(JPEGLIB REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNGLIB REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
find_package(Threads REQUIRED)
if(V3D_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(V3D_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  find_package(pugixml REQUIRED)
endif()

# The shader compiler stand-in: glslang's HLSL front end, then SPIRV-Cross's GLSL back end
# (the static C++ libraries of both). By name: glslang's CMake package wants the validator
# program, which the -dev package does not carry.
set(V3D_SHADER_COMPILER_LIBS glslang SPIRV MachineIndependent GenericCodeGen OGLCompiler OSDependent HLSL
    glslang-default-resource-limits SPIRV-Tools-opt SPIRV-Tools spirv-cross-glsl spirv-cross-core Threads::Threads)
