/*
 * Creates and enters a scratch directory when gtest sets up the environment; resetting it at
 * teardown restores the working directory and deletes the folder.
 */
#include "ScratchEnvironment.h"

void ScratchEnvironment::SetUp()
{
    m_directory.reset(new ScratchDirectory(m_prefix));
    m_directory->enter();
}

void ScratchEnvironment::TearDown()
{
    m_directory.reset();
}
