#pragma once
#include "V3D_EngineBase.h"

struct IDirect3D9;

namespace Vantor3D {

// The Direct3D engine: makes the real subsystems in its overrides of the engine's operations.
class EngineD3D : public EngineBase {
public:
    explicit EngineD3D(const char* name);
    ~EngineD3D() override;

    void initialize() override;
    void configure(AdapterBase* adapter, const Config& config) override;
    void update() override;
    void messageBox(const std::string& text, const std::string& caption) override;

    IDirect3D9* getD3D() const { return m_d3d; }

    void createD3D();
    void detectAdapters();
    // The back end's needs: shader model 2.0, 15 streams, a stride of 176 bytes.
    void evaluateAdapter(AdapterBase* adapter);
    void createRenderWindow(const Config& config);
    void createRenderer(AdapterBase* adapter, const Config& config);

private:
    IDirect3D9* m_d3d;
};

}
