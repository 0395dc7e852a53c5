#pragma once
// Checks shared by the distribution tests: which exception a call ends in.

#include "distrib.h"

#include <gtest/gtest.h>

#include <string>

namespace distrib_test {

// Runs call and reports whether it raised EArgumentError with this identifier
// and message.
template <typename Call>
testing::AssertionResult Raises_argument_error(Call&& call, int identifier, const std::string& message)
{
    try {
        call();
    } catch (const distrib::EArgumentError& e) {
        if (e.Identifier() != identifier || e.what() != message)
            return testing::AssertionFailure() << "raised identifier " << e.Identifier() << " with \"" << e.what()
                                               << "\", expected " << identifier << " with \"" << message << "\"";
        return testing::AssertionSuccess();
    } catch (const std::exception& e) {
        return testing::AssertionFailure() << "raised another exception: " << e.what();
    }
    return testing::AssertionFailure() << "raised nothing";
}

} // namespace distrib_test
