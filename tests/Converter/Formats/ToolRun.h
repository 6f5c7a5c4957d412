#ifndef TOOLRUN_H
#define TOOLRUN_H

// Runs the headless conversion tool in this process and keeps what it printed, for the
// tests that convert files as the converter application would.

#include "ConversionTool.h"
#include "TestFiles.h"

#include <cstdio>
#include <string>
#include <vector>

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

inline RunResult RunTool(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "convtool");
    std::FILE* out = std::fopen("tool.out", "wb");
    std::FILE* err = std::fopen("tool.err", "wb");
    RunResult result;
    result.code = RunConversionTool(int(arguments.size()), arguments.data(), out, err);
    std::fclose(out);
    std::fclose(err);
    result.out = ReadWholeFile("tool.out");
    result.err = ReadWholeFile("tool.err");
    return result;
}

// The lines of a text, each without the line end (a line feed unless told otherwise).
inline std::vector<std::string> SplitLines(const std::string& text, char end = '\n')
{
    const char lineEnd = end;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(lineEnd, at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The lines of a text written with CR LF line ends, each without its end; a CR or an LF
// alone fails the test.
inline std::vector<std::string> CRLFLines(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a CR alone at " << i;
        } else if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "an LF alone at " << i;
        }
    }
    std::vector<std::string> lines;
    for (std::string line : SplitLines(text)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The texts of the "message: " lines of a run.
inline std::vector<std::string> ToolMessages(const std::string& err)
{
    std::vector<std::string> messages;
    for (const std::string& line : SplitLines(err))
        if (line.rfind("message: ", 0) == 0)
            messages.push_back(line.substr(9));
    return messages;
}

#endif
