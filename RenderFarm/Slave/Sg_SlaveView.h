#ifndef SG_SLAVEVIEW_H
#define SG_SLAVEVIEW_H

class Sg_StatusLines;

// Where the slave's status goes: the window, which shows every changed line (its label and
// text, Sg_StatusLines::LineText) and then clears the changed flags. Called on the
// user-interface thread only.
class Sg_SlaveView {
public:
    virtual void ShowStatus(Sg_StatusLines& lines) = 0;

protected:
    ~Sg_SlaveView() = default;
};

#endif
