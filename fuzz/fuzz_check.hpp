#pragma once
// The check of every fuzz target: stops the run with a message when a property does not hold.
// Apart from fuzz_support.hpp, so that a target of one engine room needs nothing above it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

/// A property of the code under test failed: say which, and stop as a crash would.
[[noreturn]] inline void broken(const std::string& what) {
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz
