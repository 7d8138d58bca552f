// Looks at a data pack: vexilor_datapack_preview DATADIR OUTDIR writes a
// contact sheet of the pictures and a loudness plot of the song.
#include <cstdio>
#include <filesystem>
#include <string>

#include "lettering.h"
#include "preview.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexilor_datapack_preview DATADIR OUTDIR\n");
        return 2;
    }
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    if (ec) error = std::string("cannot create ") + argv[2] + ": " + ec.message();
    if (error.empty() && LoadFaces(&error) && WritePreview(argv[1], argv[2], &error)) return 0;
    std::fprintf(stderr, "vexilor_datapack_preview: %s\n", error.c_str());
    return 1;
}
