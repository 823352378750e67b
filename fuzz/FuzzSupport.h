#pragma once
// Shared pieces of the fuzz targets: a type-0 engine per input, scratch files, and the rule
// that an engine exception is the only acceptable way for a reader to refuse its input.
#include "V3D_ExceptionBase.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz {

// Moves into a fresh scratch directory once per process, removed when the process exits.
void EnterScratchDirectory();

// A type-0 engine with a plain factory, texture manager and shader manager installed.
class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();
};

void WriteFile(const std::string& name, const uint8_t* data, size_t size);
void WriteFile(const std::string& name, const std::string& bytes);

// Runs the reader; engine exceptions are its answer to bad input, anything else escapes.
template <typename F> void Refusable(F&& read)
{
    try {
        read();
    } catch (const Vantor3D::ExceptionBase&) {
    }
}

}
