#pragma once
// Checks that a call throws exactly the exception class E and that its text holds a part.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

template <typename E, typename F> ::testing::AssertionResult ThrowsWith(F&& call, const std::string& part)
{
    try {
        call();
    } catch (const E& e) {
        if (typeid(e) != typeid(E))
            return ::testing::AssertionFailure() << "threw a subclass: " << typeid(e).name() << ": " << e.what();
        if (std::string(e.what()).find(part) == std::string::npos)
            return ::testing::AssertionFailure() << "message '" << e.what() << "' lacks '" << part << "'";
        return ::testing::AssertionSuccess();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "threw " << typeid(e).name() << ": " << e.what();
    }
    return ::testing::AssertionFailure() << "threw nothing";
}
