// cargo-shaders DIR: writes each stage of each program (each variant of the scene program) for
// both targets as DIR/<program>.<target>.<vert|frag>, the names glslangValidator reads the stage
// from.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "render/shader_sources.hpp"

// Exits with 2 on a wrong argument count, 1 at the first file that cannot be written and 0 when
// all are done. Files written before a failure stay on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cargo-shaders DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // Makes missing parent directories too and accepts an existing one; a failure throws, which
    // nothing here catches.
    std::filesystem::create_directories(dir);
    using render::ShaderStage;
    using render::ShaderTarget;
    for (ShaderTarget target : {ShaderTarget::Desktop33, ShaderTarget::Es30})
        for (render::ProgramKind program : render::kAllPrograms) {
            // The counter itself is the set of feature bits, so 0 to 7 covers each combination.
            // With one variant each for the other two programs, that makes 10 variants, or 40
            // files over two targets and two stages.
            const unsigned variants =
                program == render::ProgramKind::Scene ? render::kSceneVariants : 1;
            for (unsigned features = 0; features < variants; ++features)
                for (ShaderStage stage : {ShaderStage::Vertex, ShaderStage::Fragment}) {
                    const auto file =
                        dir / (render::variantName(program, features) +
                               (target == ShaderTarget::Desktop33 ? ".gl33" : ".es30") +
                               (stage == ShaderStage::Vertex ? ".vert" : ".frag"));
                    std::ofstream out(file);
                    out << render::shaderSource(target, program, stage, features);
                    // Also catches a file that failed to open, since writing to it leaves the
                    // stream failed.
                    if (!out) {
                        std::cerr << "cannot write " << file << "\n";
                        return 1;
                    }
                    std::cout << file.string() << "\n";
                }
        }
    return 0;
}
