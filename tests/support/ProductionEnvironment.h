#pragma once
// The production's tests run the program under their own Xvfb server; the test process keeps
// an engine of its own so the image manager can log while pictures are compared.
#include "EngineTestAccess.h"
#include "XvfbEnvironment.h"

#include <memory>

class ProductionEnvironment : public XvfbEnvironment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<Vantor3D::TestEngine> m_engine;
};
