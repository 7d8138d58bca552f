// Writes vexilor's manual page, made from the flag table that also drives the
// parser and --help, so the page never falls behind the flags.
//   vexilor_manpage VERSION OUT.1
#include <cstdio>
#include <string>

#include "app/flags.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexilor_manpage VERSION OUT.1\n");
        return 2;
    }
    const std::string page = ManualPage(argv[1]);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(page.data(), 1, page.size(), out) != page.size() || std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
