/*
 * Parses the command line against one table of flag rows. Each row holds a flag's name, the shape
 * of its value, its help text, the actions it may go with and a function that checks the value and
 * writes it into Flags. ParseFlags splits each argument into a name and a value (after '=' or from
 * the next argument), refuses unknown and repeated flags, and calls the row's function.
 * CheckCombinations then checks each seen flag against the chosen action and copies shared values
 * such as --size and --start into that action's own options. The same table produces the --help
 * text, the roff manual page and the list of names, so all three follow its order.
 */
#include "app/flags.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <set>

namespace {

// Numbers are plain decimal: digits, for seconds with a decimal point and an
// exponent allowed; no sign, no surrounding space, no hex, no inf or nan.
bool AllDigits(const std::string& text, size_t from, size_t to)
{
    // An empty range is not a number, so "" and the digits after a bare "." fail.
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool PlainDecimal(const std::string& text)
{
    // The text is split at the first e or E: "1.5e3" gives mantissa "1.5" and exponent digits "3";
    // with no exponent, substr takes the whole text.
    const size_t exponent = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, exponent);
    const size_t point = mantissa.find('.');
    const bool digitsBefore = AllDigits(mantissa, 0, point == std::string::npos ? mantissa.size() : point);
    const bool digitsAfter = point != std::string::npos && AllDigits(mantissa, point + 1, mantissa.size());
    // With a point, at least one side must have digits and each side must be all digits or empty:
    // "5.", ".5" and "5.5" pass, "." and "a.5" fail.
    const bool mantissaOk = point == std::string::npos
                                ? digitsBefore
                                : (digitsBefore || point == 0) && (digitsAfter || point + 1 == mantissa.size()) &&
                                      (digitsBefore || digitsAfter);
    if (!mantissaOk) return false;
    if (exponent == std::string::npos) return true;
    // One optional sign may follow the exponent letter; "2e" and "2e+" fail because AllDigits
    // needs at least one digit.
    const size_t sign = exponent + 1 < text.size() && (text[exponent + 1] == '+' || text[exponent + 1] == '-') ? 1 : 0;
    return AllDigits(text, exponent + 1 + sign, text.size());
}

bool ParseInt(const std::string& text, long low, long high, int* out)
{
    // Nine digits at most keep the value below 10^9, within any long, so strtol cannot overflow;
    // leading zeros pass, and "007" reads as 7.
    if (text.size() > 9 || !AllDigits(text, 0, text.size())) return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < low || value > high) return false;
    *out = static_cast<int>(value);
    return true;
}

bool ParseSeconds(const std::string& text, double* out)
{
    // strtod on its own would accept leading space, signs, hex, inf and nan; PlainDecimal rules
    // those out first.
    if (!PlainDecimal(text)) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // errno catches strtod's out-of-range report, as for "1e999", and isfinite catches an infinite
    // result.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0) return false;
    *out = value;
    return true;
}

// Whether the name ends in `extension` (".png"), in any letter case.
bool HasExtension(const std::string& name, const char* extension)
{
    const std::string ext = extension;
    // The name must be longer than the extension, so ".png" alone is refused; the extension must
    // be passed in lowercase, because only the name is lowercased.
    if (name.size() <= ext.size()) return false;
    for (size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - ext.size() + i])) != ext[i]) return false;
    return true;
}

// A device or a pipe (/dev/stdout, a FIFO) takes whatever is written to it.
bool IsStreamName(const std::string& name)
{
    std::error_code ignored;
    // Errors are ignored: a missing path yields a status that is neither kind, so the result is
    // false.
    const auto status = std::filesystem::status(name, ignored);
    return std::filesystem::is_character_file(status) || std::filesystem::is_fifo(status);
}

bool IsFolderName(const std::string& name)
{
    std::error_code ignored;
    // A trailing slash counts even for a folder that does not exist yet. back() needs a non-empty
    // name, which is why --capture checks for empty first.
    return name.back() == '/' || std::filesystem::is_directory(name, ignored);
}

using Actions = std::initializer_list<RunAction>;

// Declared ahead because FlagRow's apply pointer takes a Parser.
struct Parser;

// One command-line flag: its name, what its value looks like (none for a
// switch), its lines in --help, the actions it may go with (empty: any) and
// what it does to the flags.
struct FlagRow {
    const char* name;
    const char* value; // "N", "T", ... or nullptr for a switch
    const char* group; // the --help section
    const char* help;  // may hold '\n' for continuation lines
    // An empty list means the flag goes with any action.
    Actions onlyWith;
    // Completes the "only goes with" error message of CheckCombinations.
    const char* onlyWithText;
    // Writes the value into parser.flags; on a bad value it records the error through the parser
    // and returns false.
    bool (*apply)(Parser& parser, const std::string& name, const std::string& value);
};

// The state of one parse: the Flags being filled, where the error goes, the names already seen
// (for repeats and for CheckCombinations), and whether an action flag has been given.
struct Parser {
    Flags* flags;
    std::string* error;
    std::set<std::string> seen;
    bool actionSet = false;

    bool fail(const std::string& message)
    {
        // error may be null, in which case the failure is only the false return.
        if (error) *error = message;
        return false;
    }

    bool badValue(const std::string& name, const std::string& value, const std::string& what)
    {
        return fail(name + ": expected " + what + ", got \"" + value + "\"");
    }

    bool setAction(RunAction action, const std::string& name)
    {
        // Only one action flag is allowed per command line; the same flag given twice is caught
        // earlier as a repeat.
        if (actionSet)
            return fail(
                name +
                " cannot be combined with another of --render-frame, --capture, "
                "--contact-sheet, --dump-textures, --bench-frames, --bench-show, --bench-live, --bench-seek, --help, "
                "--version");
        actionSet = true;
        flags->action = action;
        return true;
    }

    bool setMode(int mode, const std::string& name)
    {
        // A mode of 0 means unset, so the same mode twice (--windowed with --mode 8) passes. The
        // message uses the current flag's name to tell which flag came first.
        if (flags->mode != 0 && flags->mode != mode)
            return fail(name == "--windowed" ? "--windowed contradicts --mode " + std::to_string(flags->mode)
                                             : "--mode " + std::to_string(mode) + " contradicts --windowed");
        flags->mode = mode;
        return true;
    }
};

// These are the --help headings; the empty one prints no heading in --help and becomes "Other" in
// the manual page.
const char* const Playing = "Playing:";
const char* const Offline = "Without a display or a sound card:";
const char* const Other = "";

// Help and Version are listed so that a flag such as "--loop --help" still parses and shows the
// help.
const Actions OnlyLive = {RunAction::Live, RunAction::Help, RunAction::Version};
const Actions LiveOrBench = {RunAction::Live, RunAction::BenchLive, RunAction::Help, RunAction::Version};

// clang-format off
const FlagRow Rows[] = {
    {"--mode", "N", Playing,
     "skip the chooser: N = 1..9, its rows (1 640x480, 2 800x600, 3 960x720,\n"
     "4 1024x768, 5 1152x864, 6 1280x960, 7 1280x1024 full screen; 8 windowed;\n"
     "9 full screen at the largest 4:3 size that fits the desktop)",
     LiveOrBench, "playing the show or --bench-live",
     [](Parser& p, const std::string& name, const std::string& value) {
         int mode = 0;
         // ParseInt writes mode only for 1..9, so setMode never sees a bad value.
         if (!ParseInt(value, 1, 9, &mode)) return p.badValue(name, value, "a number from 1 to 9");
         return p.setMode(mode, name);
     }},
    {"--windowed", nullptr, Playing, "the same as --mode 8: an 800x600 window", LiveOrBench,
     "playing the show or --bench-live",
     [](Parser& p, const std::string& name, const std::string&) { return p.setMode(8, name); }},
    {"--start", "T", Playing, "start at T seconds of music", {RunAction::Live, RunAction::Capture, RunAction::BenchLive},
     "playing or --capture or --bench-live",
     [](Parser& p, const std::string& name, const std::string& value) {
         // startGiven tells CheckCombinations to copy the time into capture.start; playing and
         // --bench-live read start directly.
         if (!ParseSeconds(value, &p.flags->start)) return p.badValue(name, value, "seconds (0 or more)");
         p.flags->startGiven = true;
         return true;
     }},
    {"--loop", nullptr, Playing, "start again from the beginning at the end, instead of ending", OnlyLive,
     "playing the show",
     [](Parser& p, const std::string&, const std::string&) {
         p.flags->loop = true;
         return true;
     }},
    {"--vsync", nullptr, Playing, "wait for the display's refresh when showing a frame", LiveOrBench,
     "playing the show or --bench-live",
     [](Parser& p, const std::string&, const std::string&) {
         p.flags->vsync = true;
         return true;
     }},
    {"--bench-live", nullptr, Playing,
     "time the show in its window on this display: per segment the frame period,\n"
     "late frames and the present (--mode N default 4 as the chooser, --start T, --end T)",
     {}, nullptr,
     [](Parser& p, const std::string& name, const std::string&) { return p.setAction(RunAction::BenchLive, name); }},
    {"--data", "DIR", Playing,
     "the data folder (default: $VEXILOR_DATA, else data/ beside the\n"
     "executable, else ./data, else ../share/vexilor beside the executable)",
     {}, nullptr,
     [](Parser& p, const std::string& name, const std::string& value) {
         // "--data=" gives an empty value, which is refused here.
         if (value.empty()) return p.badValue(name, value, "a folder");
         p.flags->dataFolder = value;
         return true;
     }},
    {"--render-frame", "T", Offline, "render the frame at T seconds to --out FILE.png (--size WxH, default 640x480)",
     {}, nullptr,
     [](Parser& p, const std::string& name, const std::string& value) {
         // The time is checked before setAction, so a bad time is reported even when another
         // action was already given.
         if (!ParseSeconds(value, &p.flags->renderTime)) return p.badValue(name, value, "seconds (0 or more)");
         return p.setAction(RunAction::RenderFrame, name);
     }},
    {"--out", "FILE.png", Offline, "where --render-frame writes", {RunAction::RenderFrame}, "--render-frame",
     [](Parser& p, const std::string& name, const std::string& value) {
         // What is written is a PNG: another name would mislead, or overwrite a file of another kind.
         if (!HasExtension(value, ".png") && !IsStreamName(value))
             return p.badValue(name, value, "a file name ending in .png");
         // A device or pipe such as /dev/stdout is accepted without the extension.
         p.flags->output = value;
         return true;
     }},
    {"--size", "WxH", Offline,
     "frame size for --render-frame, --bench-frames, --bench-show, --bench-seek, --capture,\n--contact-sheet",
     {RunAction::RenderFrame, RunAction::BenchFrames, RunAction::BenchShow, RunAction::BenchSeek, RunAction::Capture,
      RunAction::ContactSheet},
     "--render-frame, --bench-frames, --bench-show, --bench-seek, --capture or --contact-sheet",
     [](Parser& p, const std::string& name, const std::string& value) {
         // ParseSize leaves size untouched on failure; sizeGiven lets CheckCombinations hand the
         // size to the chosen action.
         if (!ParseSize(value, &p.flags->size))
             return p.badValue(name, value, "WIDTHxHEIGHT, each 1.." + std::to_string(MaxRenderSide));
         p.flags->sizeGiven = true;
         return true;
     }},
    {"--capture", "OUT", Offline,
     "record FILE.mp4 (needs ffmpeg) or numbered PNGs into DIR/\n"
     "(--size WxH, --fps N default 50, --start T, --end T default 195.5)",
     {}, nullptr,
     [](Parser& p, const std::string& name, const std::string& value) {
         // Accepted values are a name ending in .mp4, a name ending in '/', or an existing folder;
         // the empty check comes first because IsFolderName reads the last character.
         if (value.empty() || (!HasExtension(value, ".mp4") && !IsFolderName(value)))
             return p.badValue(name, value, "FILE.mp4 or DIR/");
         p.flags->capture.output = value;
         return p.setAction(RunAction::Capture, name);
     }},
    {"--fps", "N", Offline, "frames per second for --capture", {RunAction::Capture}, "--capture",
     [](Parser& p, const std::string& name, const std::string& value) {
         // Written straight into capture.fps, since only --capture allows --fps.
         if (!ParseInt(value, 1, MaxCaptureFps, &p.flags->capture.fps))
             return p.badValue(name, value, "frames per second, 1.." + std::to_string(MaxCaptureFps));
         return true;
     }},
    {"--end", "T", Offline, "where --capture or --bench-live stops, in seconds of music",
     {RunAction::Capture, RunAction::BenchLive}, "--capture or --bench-live",
     [](Parser& p, const std::string& name, const std::string& value) {
         // capture.end is also the end that the --bench-live check in CheckCombinations compares
         // with start.
         if (!ParseSeconds(value, &p.flags->capture.end)) return p.badValue(name, value, "seconds (0 or more)");
         return true;
     }},
    {"--contact-sheet", "FILE.png", Offline,
     "one picture of the whole show (--every S default 4, --size WxH each\n"
     "frame is drawn at, default 640x480, shown in cells of at most 320x240)",
     {}, nullptr,
     [](Parser& p, const std::string& name, const std::string& value) {
         // The same rule as --out: a .png name or a stream.
         if (!HasExtension(value, ".png") && !IsStreamName(value))
             return p.badValue(name, value, "a file name ending in .png");
         p.flags->sheet.output = value;
         return p.setAction(RunAction::ContactSheet, name);
     }},
    {"--every", "S", Offline, "seconds between the frames of --contact-sheet or --bench-show",
     {RunAction::ContactSheet, RunAction::BenchShow}, "--contact-sheet or --bench-show",
     [](Parser& p, const std::string& name, const std::string& value) {
         // A zero parses but is refused. The value lands in sheet.every even for --bench-show;
         // CheckCombinations moves it into benchShow.every when --every was seen.
         if (!ParseSeconds(value, &p.flags->sheet.every) || p.flags->sheet.every <= 0.0)
             return p.badValue(name, value, "seconds above 0");
         return true;
     }},
    {"--dump-textures", "DIR", Offline, "write the nine generated textures as TGA and PNG", {}, nullptr,
     [](Parser& p, const std::string& name, const std::string& value) {
         if (value.empty()) return p.badValue(name, value, "a folder");
         // output is shared with --out, but CheckCombinations refuses --out with this action, so
         // the field holds one meaning.
         p.flags->output = value;
         return p.setAction(RunAction::DumpTextures, name);
     }},
    {"--bench-frames", nullptr, Offline,
     "time each scene off screen (--size WxH, default 640x480, 1024x768, 1920x1080)", {}, nullptr,
     [](Parser& p, const std::string& name, const std::string&) { return p.setAction(RunAction::BenchFrames, name); }},
    {"--bench-show", nullptr, Offline,
     "time the whole show off screen, per segment, and the scaled present\n"
     "(--size WxH as --bench-frames, --every S default 0.02, --window WxH default 1920x1080)",
     {}, nullptr,
     [](Parser& p, const std::string& name, const std::string&) { return p.setAction(RunAction::BenchShow, name); }},
    {"--bench-seek", nullptr, Offline,
     "time seeks off screen: \"seek T MS\" from the request to the picture,\n"
     "for targets in every segment (--size WxH, default 1440x1080)",
     {}, nullptr,
     [](Parser& p, const std::string& name, const std::string&) { return p.setAction(RunAction::BenchSeek, name); }},
    {"--window", "WxH", Offline, "the window size whose present --bench-show times", {RunAction::BenchShow},
     "--bench-show",
     [](Parser& p, const std::string& name, const std::string& value) {
         if (!ParseSize(value, &p.flags->benchShow.window))
             return p.badValue(name, value, "WIDTHxHEIGHT, each 1.." + std::to_string(MaxRenderSide));
         return true;
     }},
    {"--help", nullptr, Other, "this text", {}, nullptr,
     [](Parser& p, const std::string& name, const std::string&) { return p.setAction(RunAction::Help, name); }},
    {"--version", nullptr, Other, "the version", {}, nullptr,
     [](Parser& p, const std::string& name, const std::string&) { return p.setAction(RunAction::Version, name); }},
};
// clang-format on

const FlagRow* FindRow(const std::string& name)
{
    // An exact match on the name, so an abbreviated flag is unknown.
    for (const FlagRow& row : Rows)
        if (name == row.name) return &row;
    return nullptr;
}

bool Allowed(const FlagRow& row, RunAction action)
{
    if (row.onlyWith.size() == 0) return true;
    for (RunAction a : row.onlyWith)
        if (a == action) return true;
    return false;
}

// What the table cannot say: values that depend on the action, and defaults
// that follow from other flags.
bool CheckCombinations(Parser& parser)
{
    Flags* flags = parser.flags;
    const RunAction action = flags->action;
    // Actions are checked only after all flags are read, because the action flag may come later:
    // "--fps 30 --capture a.mp4" passes.
    for (const FlagRow& row : Rows)
        if (parser.seen.count(row.name) && !Allowed(row, action))
            return parser.fail(std::string(row.name) + " only goes with " + row.onlyWithText);
    // --out is optional in the table, so its absence is caught here.
    if (action == RunAction::RenderFrame && flags->output.empty())
        return parser.fail("--render-frame needs --out FILE.png");

    if (action == RunAction::BenchFrames || action == RunAction::BenchShow) {
        // With --size only that size is timed; otherwise the three defaults are.
        if (flags->sizeGiven)
            flags->benchSizes = {flags->size};
        else
            flags->benchSizes = {{640, 480}, {1024, 768}, {1920, 1080}};
    }
    if (action == RunAction::BenchShow) {
        flags->benchShow.sizes = flags->benchSizes;
        // Copied only when --every was given: sheet.every defaults to 4, while --bench-show keeps
        // its own 0.02.
        if (parser.seen.count("--every")) flags->benchShow.every = flags->sheet.every;
    }
    // --bench-live compares capture.end (default 195.5) with the live start, so "--start 200"
    // without --end fails.
    if (action == RunAction::BenchLive && flags->capture.end <= flags->start)
        return parser.fail("--end must be after --start");
    if (action == RunAction::BenchSeek && flags->sizeGiven) flags->benchSeek.size = flags->size;
    if (action == RunAction::Capture) {
        // capture.start is replaced only when --start was given, otherwise it keeps its own
        // default.
        if (flags->startGiven) flags->capture.start = flags->start;
        if (flags->sizeGiven) flags->capture.width = flags->size.width, flags->capture.height = flags->size.height;
        // For example, "--start 10 --end 5" fails, and so does an equal start and end.
        if (flags->capture.end <= flags->capture.start) return parser.fail("--end must be after --start");
    }
    // With --size each sheet frame is drawn at that size; otherwise sheet keeps its defaults.
    if (action == RunAction::ContactSheet && flags->sizeGiven)
        flags->sheet.width = flags->size.width, flags->sheet.height = flags->size.height;
    return true;
}

// Used by both --help and the manual page.
const char* const Description =
    "A self-running audiovisual show. With no options a small window asks for the resolution.\n";
const char* const KeysText =
    "Esc ends the show; Space pauses and resumes; Left/Right seek 5 s,\n"
    "Page Up/Page Down 30 s; Home starts again; Tab shows the time, segment and frame rate;\n"
    "F11 or Alt+Enter switches window and full screen; F12 saves the frame as vexilor-<time>.png.\n";

std::string BuildHelp()
{
    // Help text starts at column 23. "  --mode N" is 10 characters, so it is padded with 13
    // spaces.
    constexpr size_t Column = 23;
    std::string text = std::string("Usage: vexilor [options]\n") + Description;
    const char* group = nullptr;
    for (const FlagRow& row : Rows) {
        // Strings are compared, not pointers. A new heading appears each time the group changes,
        // so rows of a group must stand together in the table.
        if (!group || std::string(group) != row.group) {
            group = row.group;
            text += "\n";
            // The empty group gives only the blank line.
            if (*group) text += std::string(group) + "\n";
        }
        std::string left = std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
        // At least one space is always kept: "  --contact-sheet FILE.png" is 26 characters, so it
        // gets one space and its help runs past the column.
        left += left.size() + 1 < Column ? std::string(Column - left.size(), ' ') : std::string(" ");
        std::string help = row.help;
        // Each continuation line is indented to the column. The next search starts inside the
        // inserted spaces, so it finds the following original newline.
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(Column, ' '));
        text += left + help + "\n";
    }
    text += std::string("\nKeys while playing: ") + KeysText;
    return text;
}

// Text for roff: backslashes and hyphens escaped, the table's line breaks
// joined, so that man fills the lines itself.
std::string Roff(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // roff reads a backslash as an escape, so it becomes \e; hyphens become \- so roff prints
        // them as hyphens.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // A line that starts with a dot or a quote would be read as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string BuildManualPage(const std::string& version)
{
    // The .TH fields are title, section, an empty date, the source with the version, and the
    // manual's name.
    std::string page = ".TH VEXILOR 1 \"\" \"vexilor " + Roff(version) + "\" \"User Commands\"\n";
    page += ".SH NAME\nvexilor \\- self\\-running real\\-time audiovisual show\n";
    page += ".SH SYNOPSIS\n.B vexilor\n.RI [ options ]\n";
    page += ".SH DESCRIPTION\n" + Roff(Description) + "\n";
    page += ".SH OPTIONS\n";
    const char* group = nullptr;
    for (const FlagRow& row : Rows) {
        if (!group || std::string(group) != row.group) {
            group = row.group;
            // The empty group is titled "Other:", and its colon is then dropped like the others
            // for the .SS heading.
            std::string title = *group ? group : "Other:";
            if (title.back() == ':') title.pop_back();
            page += ".SS \"" + Roff(title) + "\"\n";
        }
        page += ".TP\n";
        // .BI alternates bold and italic, so the name (with the space inside its quotes) is bold
        // and the value is italic.
        page += row.value ? ".BI \"" + Roff(row.name) + " \" " + Roff(row.value) + "\n" : ".B " + Roff(row.name) + "\n";
        page += Roff(row.help) + "\n";
    }
    page += ".SH KEYS WHILE PLAYING\n" + Roff(KeysText) + "\n";
    page += ".SH FILES\n"
            "The show reads song.mp3, 01.tga to 28.tga and block1.md2 from one data folder: \\-\\-data DIR, else "
            "$VEXILOR_DATA, else data/ beside the executable, else ./data, else ../share/vexilor beside the "
            "executable (the installed copy, /usr/share/vexilor).\n";
    page += ".SH EXIT STATUS\n0 when the show or the product is done; 2 for a bad flag or value; 1 when a product "
            "fails.\n";
    return page;
}
} // namespace

std::string ManualPage(const std::string& version)
{
    return BuildManualPage(version);
}

const char* HelpText()
{
    // The text is built once on first call and kept in a static, so the returned pointer stays
    // valid for the rest of the program.
    static const std::string help = BuildHelp();
    return help.c_str();
}

std::vector<std::string> FlagNames()
{
    std::vector<std::string> names;
    for (const FlagRow& row : Rows) names.push_back(row.name);
    return names;
}

bool ParseSize(const std::string& text, FrameSize* size)
{
    // The text is split at the first 'x': "640x480x2" fails on its height "480x2", and "x480"
    // fails on its empty width.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    FrameSize parsed;
    if (!ParseInt(text.substr(0, x), 1, MaxRenderSide, &parsed.width)) return false;
    if (!ParseInt(text.substr(x + 1), 1, MaxRenderSide, &parsed.height)) return false;
    *size = parsed;
    return true;
}

bool ParseFlags(const std::vector<std::string>& args, Flags* flags, std::string* error)
{
    *flags = Flags{};
    Parser parser{flags, error, {}, false};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Each argument must start with "--" followed by a name: "--" alone, "-h" and bare words
        // are refused.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0)
            return parser.fail("unexpected argument \"" + arg + "\" (see --help)");
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // The argument splits at the first '='. The value may itself contain '=' or be empty, and
        // the row decides whether that is allowed.
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        const FlagRow* row = FindRow(name);
        if (!row) return parser.fail("unknown option " + name + " (see --help)");
        const bool takesValue = row->value != nullptr;
        if (!takesValue && hasValue) return parser.fail(name + " takes no value");
        if (takesValue && !hasValue) {
            if (i + 1 >= args.size()) return parser.fail(name + " needs a value (see --help)");
            // The next argument is taken as it stands, even if it starts with "--": "--data
            // --loop" takes "--loop" as the folder.
            value = args[++i];
        }
        // A repeat is detected after the value is consumed; "--size=1x1 --size 2x2" fails here.
        if (parser.seen.count(name)) return parser.fail(name + " is given twice");
        parser.seen.insert(name);
        // apply has already recorded the error through the parser.
        if (!row->apply(parser, name, value)) return false;
    }
    // The combination checks run once all flags are read, because they depend on the action flag,
    // wherever it appeared.
    return CheckCombinations(parser);
}
