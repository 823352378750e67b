#pragma once
// Inside of the compiler stand-in: one compile's result, shared by the cache and the
// constant tables made from it.
#include "d3dx9.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ShaderCompiler {

struct Constant {
    std::string name;
    D3DXREGISTER_SET set;
    uint32_t registerIndex;
    uint32_t registerCount;
    D3DXPARAMETER_CLASS parameterClass;
    D3DXPARAMETER_TYPE type;
    uint32_t rows;
    uint32_t columns;
    uint32_t elements;
    uint32_t bytes;
};

struct Result {
    bool succeeded = false;
    std::string errors;                 // "file(line): error: message" lines
    std::vector<uint8_t> code;          // ShaderBlob
    std::vector<Constant> constants;
};

enum class Stage { Vertex, Pixel };

// Compiles HLSL text; fileName is used in the error lines only.
std::shared_ptr<const Result> Compile(const std::string& source, const std::string& fileName,
                                      const std::string& entryPoint, Stage stage);

// How many sources Compile has translated so far (the cache's test seam).
uint64_t CompileCount();

// The buffer and constant table objects the compile function hands out.
LPD3DXBUFFER CreateBuffer(const void* data, size_t size);
LPD3DXCONSTANTTABLE CreateConstantTable(std::shared_ptr<const Result> result);

}
