// The build step that embeds the .glsl files: an include is pasted in with #line framing, so a
// compiler message names the right line of the right file, and every fault of a shader file
// stops the build with its name instead of leaving a broken string in the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "support/Process.h"

namespace fs = std::filesystem;

namespace hm {
namespace {

struct Embedded {
    test::ProcessResult run;
    std::string header;
};

Embedded Embed(const std::map<std::string, std::string>& files) {
    const fs::path dir = fs::temp_directory_path() / ("hm-embed-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "shaders");
    for (const auto& [name, text] : files) std::ofstream(dir / "shaders" / name) << text;
    Embedded e;
    e.run = test::RunProcess(HM_CMAKE, {"-DDIR=" + (dir / "shaders").string(), "-DOUT=" + (dir / "Text.h").string(), "-P",
                                        std::string(HM_SOURCE_DIR) + "/cmake/EmbedShaders.cmake"});
    if (std::ifstream in{dir / "Text.h"}) e.header.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove_all(dir);
    return e;
}

TEST(ShaderEmbed, AnIncludeIsPastedInWithTheLinesOfBothFilesKept) {
    const Embedded e = Embed({
        {"common.glsl", "uniform float uShared;\nfloat twice(float x) { return 2.0 * x; }\n"},
        {"glow.vert.glsl", "// glow\n#include \"common.glsl\"\n\nvoid main() { gl_Position = vec4(twice(uShared)); }\n"},
        {"glow.frag.glsl", "out vec4 c;\nvoid main() { c = vec4(1.0); }\n"},
    });
    ASSERT_EQ(e.run.exitCode, 0) << e.run.out << e.run.err;
    EXPECT_NE(e.header.find("kGlowVert = R\"glsl(#line 1 0\n// glow\n#line 1 1\nuniform float uShared;\n"
                            "float twice(float x) { return 2.0 * x; }\n#line 3 0\n\nvoid main()"),
              std::string::npos)
        << e.header;
    EXPECT_NE(e.header.find("kGlowFrag = R\"glsl(#line 1 0\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n)glsl\";"),
              std::string::npos)
        << e.header;
    // Include-only files get no constant of their own.
    EXPECT_EQ(e.header.find("kCommon"), std::string::npos);
}

TEST(ShaderEmbed, AFaultyShaderFileStopsTheBuildWithItsName) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* message;
    };
    const Case cases[] = {
        {"missing include", {{"a.vert.glsl", "void f();\n#include \"gone.glsl\"\n"}}, "a.vert.glsl:2: includes \"gone.glsl\""},
        {"nested include",
         {{"a.vert.glsl", "#include \"b.glsl\"\n"}, {"b.glsl", "#include \"c.glsl\"\n"}, {"c.glsl", "float c;\n"}},
         "b.glsl: an included file includes nothing itself"},
        {"raw string end", {{"a.frag.glsl", "// )glsl\" ends a raw string\n"}}, "a.frag.glsl: holds the text"},
        {"no shader", {{"common.glsl", "float c;\n"}}, "holds no .vert.glsl or .frag.glsl shader"},
    };
    for (const Case& c : cases) {
        const Embedded e = Embed(c.files);
        EXPECT_NE(e.run.exitCode, 0) << c.what;
        EXPECT_NE((e.run.out + e.run.err).find(c.message), std::string::npos) << c.what << ": " << e.run.out << e.run.err;
        EXPECT_TRUE(e.header.empty()) << c.what;
    }
}

}  // namespace
}  // namespace hm
