// pinbloom_levelcheck: loads every level, chunk and decor file of the asset
// catalogue through the game's component registry, headless.
//   levelcheck ASSETS_DIR
// prints each fault as "<file>#<JSON pointer>: <what was expected>" and exits
// with 1 when there is any, 2 on wrong usage. Warnings (content that loads
// but does not show as meant) are printed with "warning: " and do not fail.
//   levelcheck --schema [FILE [DOC]]
// writes the level schema of the registration table (to standard output,
// or into FILE: docs/level-schema.json) and the field reference between the
// markers of DOC (docs/level-format.md).
//   levelcheck --schema-check FILE DOC
// exits with 1 when FILE or DOC's field reference is not what the
// registration table gives.

#include "LevelCheck.h"

#include "eng/core/Log.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadText(const char* file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteText(const char* file, const std::string& text)
{
    std::ofstream out(file, std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "levelcheck: cannot write %s\n", file);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    eng::Log::SetStderrEnabled(false);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--schema" && argc >= 2 && argc <= 4) {
        const std::string text = levelcheck::LevelSchemaText();
        if (argc == 2) {
            std::fputs(text.c_str(), stdout);
            return 0;
        }
        if (!WriteText(argv[2], text)) {
            return 1;
        }
        if (argc == 4) {
            const auto doc = levelcheck::WithSchemaTable(ReadText(argv[3]), levelcheck::LevelSchema());
            if (!doc) {
                std::fprintf(stderr, "levelcheck: %s has no field reference markers\n", argv[3]);
                return 1;
            }
            return WriteText(argv[3], *doc) ? 0 : 1;
        }
        return 0;
    }
    if (mode == "--schema-check" && argc == 4) {
        const std::string stored = ReadText(argv[2]);
        const std::string doc = ReadText(argv[3]);
        const auto expectedDoc = levelcheck::WithSchemaTable(doc, levelcheck::LevelSchema());
        bool ok = true;
        if (stored != levelcheck::LevelSchemaText()) {
            std::printf("levelcheck: %s is not the schema of the registration table\n", argv[2]);
            ok = false;
        }
        if (!expectedDoc || *expectedDoc != doc) {
            std::printf("levelcheck: the field reference of %s is not the schema's\n", argv[3]);
            ok = false;
        }
        if (!ok) {
            std::printf("levelcheck: refresh both with levelcheck --schema %s %s\n", argv[2], argv[3]);
            return 1;
        }
        std::printf("levelcheck: %s and the field reference of %s are the registration table's\n", argv[2],
                    argv[3]);
        return 0;
    }
    if (argc != 2 || mode.rfind("--", 0) == 0) {
        std::fprintf(stderr,
                     "usage: levelcheck ASSETS_DIR | --schema [FILE [DOC]] | --schema-check FILE DOC\n");
        return 2;
    }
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
