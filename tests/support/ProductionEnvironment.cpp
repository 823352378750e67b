/*
 * Keeps a TestEngine alive from SetUp to TearDown. It is created after the Xvfb setup and
 * destroyed before the Xvfb teardown.
 */
#include "ProductionEnvironment.h"

void ProductionEnvironment::SetUp()
{
    XvfbEnvironment::SetUp();
    m_engine.reset(new Vantor3D::TestEngine);
}

void ProductionEnvironment::TearDown()
{
    m_engine.reset();
    XvfbEnvironment::TearDown();
}
