#pragma once
// A back-end-less engine with a factory and a texture manager: enough to build scenes and
// materials with the engine's own classes and write them with its own writers.
namespace Content {

class ContentEngine {
public:
    ContentEngine();
    ContentEngine(const ContentEngine&) = delete;
    ContentEngine& operator=(const ContentEngine&) = delete;
    ~ContentEngine();
};

} // namespace Content
