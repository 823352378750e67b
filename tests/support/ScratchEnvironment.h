#pragma once
// Runs a whole test program in a scratch directory of its own, removed after the last test.
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ScratchEnvironment : public ::testing::Environment {
public:
    explicit ScratchEnvironment(const std::string& prefix) : m_prefix(prefix) {}
    void SetUp() override;
    void TearDown() override;

private:
    std::string m_prefix;
    std::unique_ptr<ScratchDirectory> m_directory;
};
