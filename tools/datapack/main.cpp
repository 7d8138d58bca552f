// Generates the show's default data pack: pictures 01..28, the block model and
// the song. Usage: vexilor_datapack OUTDIR
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "block_model.h"
#include "lettering.h"
#include "pictures.h"
#include "song.h"

namespace {

// Elapsed seconds on the monotonic clock.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints the message to stderr with the program name and returns exit status 1.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "vexilor_datapack: %s\n", message.c_str());
    return 1;
}

bool WritePictures(const std::string& dir, int worker, int workers, std::string* error)
{
    const auto& specs = PictureSpecs();
    // Worker i takes every workers-th picture starting at index i: with 28 pictures and 4 workers,
    // worker 1 writes indices 1, 5, ..., 25. It stops at the first failure.
    for (size_t i = static_cast<size_t>(worker); i < specs.size(); i += static_cast<size_t>(workers)) {
        const std::string path = dir + "/" + PictureFileName(specs[i].number);
        if (!WriteTga(path, ComposePicture(specs[i]), specs[i].runLength, specs[i].bits)) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    // Fonts are checked before the arguments, so a missing font is reported even when the command
    // line is wrong.
    if (!LoadFaces(&error)) return Fail(error);

    if (args.size() != 1) return Fail("usage: vexilor_datapack OUTDIR");

    const std::string dir = args[0];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Fail("cannot create " + dir + ": " + ec.message());
    const auto started = std::chrono::steady_clock::now();

    // The song takes longest; the pictures are made beside it.
    std::string songError;
    bool songOk = true;
    double songSeconds = 0, pictureSeconds = 0;
    // songOk, songError and songSeconds are read only after song.join(), which orders this
    // thread's writes before those reads.
    std::thread song([&] {
        songOk = WriteSong(ArrangeSong(), dir + "/song.mp3", &songError);
        songSeconds = SecondsSince(started);
    });
    const int pictureWorkers = 4;
    std::vector<std::string> pictureErrors(pictureWorkers);
    // Uses char rather than bool because vector<bool> packs flags into shared words, and the
    // workers write their slots concurrently.
    std::vector<char> picturesOk(pictureWorkers, 1);
    std::vector<std::thread> pictures;
    for (int w = 0; w < pictureWorkers; ++w)
        pictures.emplace_back([&, w] {
            // Each worker writes only its own slot in picturesOk and pictureErrors.
            picturesOk[static_cast<size_t>(w)] =
                WritePictures(dir, w, pictureWorkers, &pictureErrors[static_cast<size_t>(w)]);
        });
    // The model is written on the main thread while the other threads run.
    const bool modelOk = WriteBlockModel(dir + "/block1.md2");
    for (std::thread& t : pictures) t.join();
    pictureSeconds = SecondsSince(started);
    song.join();

    // Only the first error is reported, in fixed order: the model, then pictures by worker, then
    // the song.
    if (!modelOk) return Fail("cannot write " + dir + "/block1.md2");
    for (int w = 0; w < pictureWorkers; ++w)
        if (!picturesOk[static_cast<size_t>(w)]) return Fail(pictureErrors[static_cast<size_t>(w)]);
    if (!songOk) return Fail(songError);
    std::printf("data pack written to %s in %.1f s (pictures %.1f s, song %.1f s)\n", dir.c_str(),
                SecondsSince(started), pictureSeconds, songSeconds);
    return 0;
}
