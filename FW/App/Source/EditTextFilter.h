#ifndef EDITTEXTFILTER_H
#define EDITTEXTFILTER_H

class FWString;

// What a text field asks, when it has no pattern, before it takes a text the user typed
// or pasted: the whole text as it would become. The base takes every text.
class EditTextFilter {
public:
    virtual ~EditTextFilter();
    virtual bool Accept(const FWString& candidate);
};

#endif
