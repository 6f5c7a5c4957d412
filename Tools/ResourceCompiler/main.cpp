// rsrcc: compiles a resource source into a resource file in MacBinary II or AppleSingle form.
// Exit status 0 on success, 1 for a fault in the source (told as file:line: sentence),
// 2 for a wrong command line.

#include "RCCompiler.h"
#include "RCError.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns the command line into one RCOptions and hands it to RCCompiler::Run, which does the
// compiling. Options and the source may come in any order, so the checks for a missing source or
// output wait until the loop has ended. A wrong command line leaves through Usage before Run is
// called, while faults during the run arrive as exceptions.
const char kUsage[] =
    "usage: rsrcc [--form macbinary|applesingle] [--name NAME] [-I DIR]... [--depfile FILE]\n"
    "             -o OUTPUT SOURCE\n"
    "Compiles the resource source SOURCE into the resource file OUTPUT.\n"
    "  --form     the file's form (default macbinary)\n"
    "  --name     the file name recorded in the file (default OUTPUT's own name)\n"
    "  -I DIR     a folder searched for includes and files after the including file's own\n"
    "  --depfile  writes a make-style list of every file read, for the build\n";

// Returns the exit status so that main can report and leave in one statement; a null problem
// prints the usage text alone.
int Usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "rsrcc: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    RCOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "-o" || arg == "--form" || arg == "--name" || arg == "-I" ||
            arg == "--depfile") {
            if (i + 1 >= argc)
                return Usage((arg + " needs a value").c_str());
            // The next argument is taken whatever it looks like: "-o --name x" makes "--name" the
            // output and x the source.
            const char* v = argv[++i];
            if (arg == "-o") {
                options.output = v;
            } else if (arg == "--form") {
                if (std::strcmp(v, "macbinary") == 0)
                    options.form = RCForm::kMacBinary;
                else if (std::strcmp(v, "applesingle") == 0)
                    options.form = RCForm::kAppleSingle;
                else
                    return Usage(("unknown form \"" + std::string(v) +
                                  "\" (macbinary or applesingle)").c_str());
            } else if (arg == "--name") {
                options.fileName = v;
            } else if (arg == "-I") {
                // Each -I adds a folder in command-line order; for the other options a repeat
                // replaces the earlier value.
                options.includeDirs.push_back(v);
            } else {
                options.depfile = v;
            }
            continue;
        }
        // A lone "-" passes as a source name, while a joined "-Idir" ends here because option
        // names must match exactly.
        if (arg.size() > 1 && arg[0] == '-')
            return Usage(("unknown option " + arg).c_str());
        if (!options.source.empty())
            return Usage("give exactly one source file");
        options.source = arg;
    }
    if (options.source.empty())
        return Usage("no source file given");
    if (options.output.empty())
        return Usage("no output file given (-o)");

    try {
        RCCompiler::Run(options);
    } catch (const RCError& error) {
        // No "rsrcc:" prefix, so the line starts with the error's own text.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "rsrcc: %s\n", error.what());
        return 1;
    }
    return 0;
}
