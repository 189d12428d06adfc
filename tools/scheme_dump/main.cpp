// Prints the Material 3 colour roles for a seed colour as one JSON object, in the layout of
// the reference files, so generated schemes can be diffed against them.
//
//   scheme_dump --seed '#RRGGBB' --brightness light|dark

#include "theme/color/argb.h"
#include "theme/color/color_scheme.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Exit status for every rejected command line, to tell it from the 0 of a normal run or of --help.
constexpr int kUsageError = 2;

// The stream is a parameter because requested help goes to stdout, while the reminder after an
// error goes to stderr and stays out of the JSON.
void printUsage(std::FILE *out)
{
    std::fputs("usage: scheme_dump --seed '#RRGGBB' --brightness light|dark\n", out);
}

// Returns the exit status, so that main can report and leave in one statement.
int usageError(const std::string &message)
{
    std::fprintf(stderr, "scheme_dump: %s\n", message.c_str());
    printUsage(stderr);
    return kUsageError;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace quillmere::color;

    std::optional<std::string> seedText;
    std::optional<std::string> brightnessText;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 0;
        }
        // Both "--name value" and "--name=value".
        std::string_view name = arg;
        std::optional<std::string> value;
        // Splits at the first equals sign, and only behind a leading "--". "--brightness=dark"
        // gives the name "--brightness" and the value "dark", while "brightness=dark" stays whole
        // and is rejected as unknown.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
        }
        std::optional<std::string> *target = nullptr;
        if (name == "--seed")
            target = &seedText;
        else if (name == "--brightness")
            target = &brightnessText;
        else
            return usageError("unknown argument '" + std::string(arg) + "'");

        // Without an equals sign the next argument is taken as the value, whatever it looks like,
        // and ++i keeps the loop from reading it again. "--seed=" has an empty value, not a
        // missing one, so it takes nothing from the next argument.
        if (!value) {
            if (i + 1 >= argc)
                return usageError("missing value for " + std::string(name));
            value = argv[++i];
        }
        // target points at one of the two optionals above, so a filled one means the option was
        // given before, in either spelling.
        if (*target)
            return usageError(std::string(name) + " given more than once");
        *target = std::move(value);
    }

    if (!seedText)
        return usageError("--seed is required");
    if (!brightnessText)
        return usageError("--brightness is required");

    const std::optional<uint32_t> seed = argbFromHex(*seedText);
    if (!seed)
        return usageError("seed '" + *seedText + "' is not a colour of the form #RRGGBB");

    bool dark;
    if (*brightnessText == "light")
        dark = false;
    else if (*brightnessText == "dark")
        dark = true;
    else
        return usageError("brightness '" + *brightnessText + "' must be light or dark");

    const auto roles = colorRoles(schemeFromSeed(*seed, dark));
    // The text is put together after all checks have passed, so a rejected command line leaves
    // stdout empty.
    std::string json = "{\n";
    for (size_t i = 0; i < roles.size(); ++i) {
        json += "  \"";
        json += roles[i].first;
        json += "\": \"" + hexFromArgb(roles[i].second) + "\"";
        // Each entry but the last is followed by a comma, as JSON allows no trailing one.
        json += i + 1 < roles.size() ? ",\n" : "\n";
    }
    json += "}\n";
    std::fputs(json.c_str(), stdout);
    return 0;
}
