// pinbloom_levelcheck: loads every level, chunk and decor file of the asset
// catalogue through the game's component registry, headless.
//   levelcheck ASSETS_DIR
// prints each fault as "<file>#<JSON pointer>: <what was expected>" and exits
// with 1 when there is any, 2 on wrong usage. Warnings (content that loads
// but does not show as meant) are printed with "warning: " and do not fail.

#include "LevelCheck.h"

#include "eng/core/Log.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: levelcheck ASSETS_DIR\n");
        return 2;
    }
    eng::Log::SetStderrEnabled(false);
    const levelcheck::Report report = levelcheck::CheckLevelFiles(argv[1]);
    for (const std::string& error : report.errors) {
        std::printf("%s\n", error.c_str());
    }
    for (const std::string& warning : report.warnings) {
        std::printf("warning: %s\n", warning.c_str());
    }
    std::printf("levelcheck: %zu file(s) checked, %zu error(s), %zu warning(s)\n", report.filesChecked,
                report.errors.size(), report.warnings.size());
    return report.errors.empty() ? 0 : 1;
}
