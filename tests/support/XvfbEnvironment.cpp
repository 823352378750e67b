#include "XvfbEnvironment.h"

#include <SDL.h>

#include <cstdlib>

void XvfbEnvironment::SetUp()
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(m_xvfb.start()) << m_xvfb.error();
}

void XvfbEnvironment::TearDown()
{
    // The X connection goes before its server does.
    SDL_Quit();
    m_xvfb.stop();
}
