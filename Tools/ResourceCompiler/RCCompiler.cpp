/*
 * Turns resource source text into a wrapped resource fork and, for a build tool, writes it to disk
 * with an optional dependency file. Run calls Compile, which passes the source through lexer,
 * parser and fork builder in memory, so a source error surfaces before any file is written. The
 * result then goes to a temporary file and is renamed into place. Any exception removes both the
 * temporary and the output before it is passed on.
 */
#include "RCCompiler.h"

#include "RCError.h"
#include "RCFork.h"
#include "RCLexer.h"
#include "RCParser.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Make's quoting, which Ninja reads as well: blanks and '#' take a backslash, '$' doubles.
std::string DepfileEscape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, const char* what)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (stream)
        stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows only here; the one test
    // below covers opening, writing and closing.
    if (stream)
        stream.close();
    if (!stream)
        throw RCError(path, 0, std::string("cannot write the ") + what + ": " +
                                   std::strerror(errno));
}

std::vector<uint8_t> ToBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

std::vector<uint8_t> RCCompiler::Compile(const std::string& source, RCForm form,
                                         const std::string& fileName,
                                         const std::vector<std::string>& includeDirs,
                                         std::vector<std::string>* dependencies)
{
    RCLexer lexer(includeDirs);
    std::vector<RCToken> tokens = lexer.Tokenize(source);
    RCParser parser(lexer, std::move(tokens));
    std::vector<RCResource> resources = parser.Parse();
    std::vector<uint8_t> fork = RCBuildResourceFork(resources);
    if (dependencies)
        *dependencies = lexer.Dependencies();
    return RCWrapFork(fork, form, fileName);
}

void RCCompiler::Run(const RCOptions& options)
{
    std::error_code ec;
    const fs::path output(options.output);
    const std::string temporary = options.output + ".tmp";
    try {
        std::string fileName = options.fileName;
        // The name comes from the final output, not the temporary: "out/a.rsrc" gives "a.rsrc".
        if (fileName.empty())
            fileName = output.filename().string();
        std::vector<std::string> dependencies;
        std::vector<uint8_t> bytes =
            Compile(options.source, options.form, fileName, options.includeDirs, &dependencies);

        // The error code is not looked at here: if the folder is still absent, opening the
        // temporary fails and reports it.
        if (output.has_parent_path())
            fs::create_directories(output.parent_path(), ec);
        WriteFile(temporary, bytes, "resource file");
        fs::rename(temporary, output, ec);
        if (ec)
            throw RCError(options.output, 0, "cannot write the resource file: " + ec.message());

        if (!options.depfile.empty()) {
            fs::path absoluteOutput = fs::absolute(output, ec).lexically_normal();
            std::string text = DepfileEscape(absoluteOutput.string()) + ":";
            for (const std::string& d : dependencies)
                text += " \\\n  " + DepfileEscape(d);
            text += "\n";
            WriteFile(options.depfile, ToBytes(text), "dependency file");
        }
    } catch (...) {
        // This also removes an output left by an earlier run, or one already renamed when the
        // dependency file fails, so a failed run leaves nothing that looks up to date. The
        // error-code overloads keep a failed removal from replacing the original exception.
        fs::remove(temporary, ec);
        fs::remove(output, ec);
        throw;
    }
}
