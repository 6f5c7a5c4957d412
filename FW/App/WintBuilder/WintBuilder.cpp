// Makes a 'WINT' record from a window description:
//
//     WintBuilder [-r RESOURCES]... -o OUTPUT SOURCE
//
// The views are built as a program builds them; the resource files given (the program's
// own, with its images) are open meanwhile, so that views that size themselves to an image
// are laid out as the program lays them out.
//
// Exit status 0 on success, 1 for a fault in the description (reported as
// "file:line: sentence" on standard error), 2 for a wrong command line or a file that cannot
// be read or written. A failed run leaves no output file.

#include "WintDescriptionParser.h"
#include "WintRecordWriter.h"

#include "FWResourceFile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool ReadText(const std::string& path, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Written beside the output first and renamed, so that a failure leaves no half file.
bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        return false;
    }
    std::remove(path.c_str());
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: WintBuilder [-r RESOURCES]... -o OUTPUT SOURCE\n");
    return 2;
}

}  // namespace

static int Run(int argc, char** argv)
{
    std::string output;
    std::string source;
    std::vector<std::string> resources;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (argument == "-r" && i + 1 < argc)
            resources.push_back(argv[++i]);
        else if (!argument.empty() && argument[0] != '-' && source.empty())
            source = argument;
        else
            return Usage();
    }
    if (output.empty() || source.empty())
        return Usage();

    for (const std::string& file : resources) {
        if (FWResOpenResFileCPath(file.c_str()) == 0) {
            std::fprintf(stderr, "%s: the file cannot be read as a resource file\n", file.c_str());
            return 2;
        }
    }

    std::string text;
    if (!ReadText(source, text)) {
        std::fprintf(stderr, "%s: the file cannot be read\n", source.c_str());
        return 2;
    }
    WintDescriptionParser parser(source);
    WintViewDescription root;
    std::string error;
    if (!parser.Parse(text, root, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<unsigned char> record;
    if (!WintRecordWriter::Build(root, parser.HasLastID(), parser.LastID(), source, record, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!WriteBytes(output, record)) {
        std::fprintf(stderr, "%s: the file cannot be written\n", output.c_str());
        return 2;
    }
    return 0;
}

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (...) {
        std::fprintf(stderr, "WintBuilder: the record could not be made\n");
        return 2;
    }
}
