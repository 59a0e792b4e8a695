#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/runtime.hpp"

int main() {
    platform::Runtime runtime;
    runtime.log().addSink(std::make_shared<platform::StderrLogSink>());
    return 0;
}
