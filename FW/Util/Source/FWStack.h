#ifndef FWSTACK_H
#define FWSTACK_H

#include <cstddef>
#include <vector>

// A last-in-first-out stack of values.
template <class T>
class FWStack {
public:
    FWStack() = default;
    explicit FWStack(size_t reserve) { fItems.reserve(reserve); }
    virtual ~FWStack() = default;

    void Push(const T& item) { fItems.push_back(item); }
    // Removes and answers the top item; the stack must not be empty.
    T Pop()
    {
        T top = fItems.back();
        fItems.pop_back();
        return top;
    }
    // The top item; the stack must not be empty.
    const T& Top() const { return fItems.back(); }
    size_t Size() const { return fItems.size(); }
    bool IsEmpty() const { return fItems.empty(); }
    void Clear() { fItems.clear(); }

private:
    std::vector<T> fItems;
};

#endif
