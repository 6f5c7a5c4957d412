#ifndef SG_STATUSLINES_H
#define SG_STATUSLINES_H

#include <cstdint>
#include <string>

// The three status lines of the slave's window below its slave line: the master, the job
// and the state, each a text and whether it changed since the window last showed it. The
// window shows a line as its label and its text ("Master:  " + the master's address).
class Sg_StatusLines {
public:
    enum Line : int32_t { kMaster = 0, kJob = 1, kState = 2, kLineCount = 3 };

    // What each line of a new window reads before the first status: "None".
    static const char kFirstText[];

    // Empty texts, none changed.
    Sg_StatusLines() = default;

    static const char* Label(Line line);
    // Stores the text and marks the line changed.
    void Set(Line line, const std::string& text);
    const std::string& GetText(Line line) const { return fLines[line].text; }
    bool IsChanged(Line line) const { return fLines[line].changed; }
    // The line as the window shows it: its label and its text.
    std::string LineText(Line line) const;
    void ClearChanged();

private:
    struct Entry {
        std::string text;
        bool changed = false;
    };
    Entry fLines[kLineCount];
};

// The first line of the slave's window: "Slave:  " + the address in dotted decimal + ":" +
// the port.
std::string Sg_SlaveLineText(uint32_t address, uint16_t port);

#endif
