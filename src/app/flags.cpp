#include "app/flags.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {
constexpr int MaxFrameSide = 16384;
constexpr int MaxFps = 1000;

const char* const Help =
    "Usage: vexilor [options]\n"
    "A self-running audiovisual show. With no options a small window asks for the resolution.\n"
    "\n"
    "Playing:\n"
    "  --mode N             skip the chooser: N = 1..8, its rows (1 640x480, 2 800x600, 3 960x720,\n"
    "                       4 1024x768, 5 1152x864, 6 1280x960, 7 1280x1024 full screen; 8 windowed)\n"
    "  --windowed           the same as --mode 8: an 800x600 window\n"
    "  --start T            start at T seconds of music\n"
    "  --data DIR           the data folder (default: $VEXILOR_DATA, else data/ beside the\n"
    "                       executable, else ./data)\n"
    "\n"
    "Without a display or a sound card:\n"
    "  --render-frame T     render the frame at T seconds to --out FILE.png (--size WxH, default 640x480)\n"
    "  --out FILE.png       where --render-frame writes\n"
    "  --size WxH           frame size for --render-frame, --bench-frames, --capture, --contact-sheet\n"
    "  --capture OUT        record FILE.mp4 (needs ffmpeg) or numbered PNGs into DIR/\n"
    "                       (--size WxH, --fps N default 50, --start T, --end T default 195.5)\n"
    "  --fps N              frames per second for --capture\n"
    "  --end T              where --capture stops, in seconds of music\n"
    "  --contact-sheet FILE.png  one picture of the whole show (--every S default 4, --size WxH\n"
    "                       of each frame, default 320x240)\n"
    "  --every S            seconds between the frames of --contact-sheet\n"
    "  --dump-textures DIR  write the nine generated textures as TGA and PNG\n"
    "  --bench-frames       time each scene off screen (--size WxH, default 640x480, 1024x768, 1920x1080)\n"
    "\n"
    "  --help               this text\n"
    "  --version            the version\n"
    "\n"
    "Esc or closing the window ends the show.\n";

bool ParseInt(const std::string& text, long low, long high, int* out)
{
    if (text.empty() || text[0] == '+' || text[0] == '-' || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = static_cast<int>(value);
    return true;
}

bool ParseSeconds(const std::string& text, double* out)
{
    if (text.empty() || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0) return false;
    *out = value;
    return true;
}

struct Parser {
    Flags* flags;
    std::string* error;
    std::set<std::string> seen;
    bool actionSet = false;

    bool fail(const std::string& message)
    {
        if (error) *error = message;
        return false;
    }

    bool setAction(RunAction action, const std::string& name)
    {
        if (actionSet) return fail(name + " cannot be combined with another of --render-frame, --capture, "
                                          "--contact-sheet, --dump-textures, --bench-frames, --help, --version");
        actionSet = true;
        flags->action = action;
        return true;
    }

    bool handle(const std::string& name, const std::string& value)
    {
        auto badValue = [&](const std::string& what) { return fail(name + ": expected " + what + ", got \"" + value + "\""); };
        if (name == "--help") return setAction(RunAction::Help, name);
        if (name == "--version") return setAction(RunAction::Version, name);
        if (name == "--windowed") {
            if (flags->mode != 0 && flags->mode != 8) return fail("--windowed contradicts --mode " + std::to_string(flags->mode));
            flags->mode = 8;
            return true;
        }
        if (name == "--mode") {
            int mode = 0;
            if (!ParseInt(value, 1, 8, &mode)) return badValue("a number from 1 to 8");
            if (flags->mode != 0 && flags->mode != mode) return fail("--mode " + value + " contradicts --windowed");
            flags->mode = mode;
            return true;
        }
        if (name == "--data") {
            if (value.empty()) return badValue("a folder");
            flags->dataFolder = value;
            return true;
        }
        if (name == "--start") {
            if (!ParseSeconds(value, &flags->start)) return badValue("seconds (0 or more)");
            flags->startGiven = true;
            return true;
        }
        if (name == "--render-frame") {
            if (!ParseSeconds(value, &flags->renderTime)) return badValue("seconds (0 or more)");
            return setAction(RunAction::RenderFrame, name);
        }
        if (name == "--out") {
            if (value.empty()) return badValue("a file name");
            flags->output = value;
            return true;
        }
        if (name == "--size") {
            if (!ParseSize(value, &flags->size)) return badValue("WIDTHxHEIGHT, each 1.." + std::to_string(MaxFrameSide));
            flags->sizeGiven = true;
            return true;
        }
        if (name == "--dump-textures") {
            if (value.empty()) return badValue("a folder");
            flags->output = value;
            return setAction(RunAction::DumpTextures, name);
        }
        if (name == "--bench-frames") return setAction(RunAction::BenchFrames, name);
        if (name == "--capture") {
            if (value.empty()) return badValue("FILE.mp4 or DIR/");
            flags->capture.output = value;
            return setAction(RunAction::Capture, name);
        }
        if (name == "--fps") {
            if (!ParseInt(value, 1, MaxFps, &flags->capture.fps)) return badValue("frames per second, 1.." + std::to_string(MaxFps));
            return true;
        }
        if (name == "--end") {
            if (!ParseSeconds(value, &flags->capture.end)) return badValue("seconds (0 or more)");
            return true;
        }
        if (name == "--contact-sheet") {
            if (value.empty()) return badValue("FILE.png");
            flags->sheet.output = value;
            return setAction(RunAction::ContactSheet, name);
        }
        if (name == "--every") {
            if (!ParseSeconds(value, &flags->sheet.every) || flags->sheet.every <= 0.0) return badValue("seconds above 0");
            return true;
        }
        return fail("unknown option " + name + " (see --help)");
    }

    // Options that only make sense with a particular action.
    bool checkCombinations()
    {
        const RunAction action = flags->action;
        auto onlyWith = [&](const char* option, std::initializer_list<RunAction> actions, const char* what) {
            if (!seen.count(option)) return true;
            for (RunAction a : actions)
                if (a == action) return true;
            return fail(std::string(option) + " only goes with " + what);
        };
        if (!onlyWith("--out", {RunAction::RenderFrame}, "--render-frame")) return false;
        if (!onlyWith("--size", {RunAction::RenderFrame, RunAction::BenchFrames, RunAction::Capture, RunAction::ContactSheet},
                      "--render-frame, --bench-frames, --capture or --contact-sheet"))
            return false;
        if (!onlyWith("--fps", {RunAction::Capture}, "--capture")) return false;
        if (!onlyWith("--end", {RunAction::Capture}, "--capture")) return false;
        if (!onlyWith("--every", {RunAction::ContactSheet}, "--contact-sheet")) return false;
        if (!onlyWith("--start", {RunAction::Live, RunAction::Capture}, "playing or --capture")) return false;
        if (flags->mode != 0 && action != RunAction::Live && action != RunAction::Help && action != RunAction::Version)
            return fail("--mode and --windowed only go with playing the show");
        if (action == RunAction::RenderFrame && flags->output.empty()) return fail("--render-frame needs --out FILE.png");

        if (action == RunAction::BenchFrames) {
            if (flags->sizeGiven) flags->benchSizes = {flags->size};
            else flags->benchSizes = {{640, 480}, {1024, 768}, {1920, 1080}};
        }
        if (action == RunAction::Capture) {
            if (flags->startGiven) flags->capture.start = flags->start;
            if (flags->sizeGiven) flags->capture.width = flags->size.width, flags->capture.height = flags->size.height;
            if (flags->capture.end <= flags->capture.start) return fail("--end must be after --start");
        }
        if (action == RunAction::ContactSheet && flags->sizeGiven)
            flags->sheet.width = flags->size.width, flags->sheet.height = flags->size.height;
        return true;
    }
};

const std::set<std::string> FlagsWithoutValue = {"--help", "--version", "--windowed", "--bench-frames"};
const std::set<std::string> FlagsWithValue = {"--mode", "--data", "--start", "--render-frame", "--out", "--size",
                                              "--dump-textures", "--capture", "--fps", "--end", "--contact-sheet", "--every"};
}

const char* HelpText()
{
    return Help;
}

bool ParseSize(const std::string& text, FrameSize* size)
{
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    FrameSize parsed;
    if (!ParseInt(text.substr(0, x), 1, MaxFrameSide, &parsed.width)) return false;
    if (!ParseInt(text.substr(x + 1), 1, MaxFrameSide, &parsed.height)) return false;
    *size = parsed;
    return true;
}

bool ParseFlags(const std::vector<std::string>& args, Flags* flags, std::string* error)
{
    *flags = Flags{};
    Parser parser{flags, error, {}, false};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) return parser.fail("unexpected argument \"" + arg + "\" (see --help)");
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        const bool takesValue = FlagsWithValue.count(name) != 0;
        if (!takesValue && !FlagsWithoutValue.count(name)) return parser.fail("unknown option " + name + " (see --help)");
        if (!takesValue && hasValue) return parser.fail(name + " takes no value");
        if (takesValue && !hasValue) {
            if (i + 1 >= args.size()) return parser.fail(name + " needs a value (see --help)");
            value = args[++i];
        }
        if (parser.seen.count(name)) return parser.fail(name + " is given twice");
        parser.seen.insert(name);
        if (!parser.handle(name, value)) return false;
    }
    return parser.checkCombinations();
}
