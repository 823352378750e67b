#pragma once
// Runs a whole test program under its own Xvfb server, with SDL on its X11 driver.
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    XvfbDisplay m_xvfb;
};
