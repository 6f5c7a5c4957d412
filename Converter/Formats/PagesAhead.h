#ifndef PAGESAHEAD_H
#define PAGESAHEAD_H

#include "FWHandle.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// The fresh pages of the model memory's free space that a reader is about to write, made
// resident on a few other threads while it reads. Every first write of a fresh page is a fault
// of the system's, and costly on the machines we run on; on several threads the faults overlap,
// where the reader's own come one after the other.
//
// The free space is given out in pieces of whole pages: just ahead of the bottom, just below
// the top, and as far as the reader says either end will be written later. The reader writes
// only bytes it owns: before it writes past them, NeedBottom / NeedTop hand it what it needs,
// taking a piece no thread has begun (made resident then on the reader's thread) or waiting
// for one a thread is touching. The threads have the system make a piece resident in bulk where it can
// (MacMemory_MakeResident), else touch it: a page keeps its bytes either way. Nothing else may
// write the free space while pieces are out: Finish first.
class PagesAhead {
public:
    PagesAhead() = default;
    ~PagesAhead();
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

    // Begins at the model memory's bottom and top with up to `threads` threads; with none
    // (or none that can be made) every call just hands the bytes over.
    void Start(unsigned threads);
    // Before the reader writes below `end` at the bottom.
    void NeedBottom(const char* end)
    {
        if (reinterpret_cast<uintptr_t>(end) > bottomOwned_)
            GrowBottom(reinterpret_cast<uintptr_t>(end));
    }
    // Before the reader writes from `low` up at the top.
    void NeedTop(const char* low)
    {
        if (reinterpret_cast<uintptr_t>(low) < topOwned_)
            GrowTop(reinterpret_cast<uintptr_t>(low));
    }
    // The top will be written down to `low` later: its pages may be touched now.
    void WantTop(const char* low);
    // The bottom will be written up to `end` later: its pages may be touched now.
    void WantBottom(const char* end);
    // Once the pieces being touched are done, the threads end and the reader owns the free
    // space again.
    void Finish();

    // Pages the threads have touched since Start (for the tests).
    size_t TouchedPages() const { return touchedPages_.load(std::memory_order_relaxed); }

    static constexpr size_t kPage = 4096;
    static constexpr size_t kPiece = size_t(256) << 10;
    static constexpr size_t kWindow = size_t(8) << 20;

private:
    enum State { kQueued, kTouching, kDone, kTaken };
    struct Piece {
        char* begin;
        char* end;
        std::atomic<int> state{kQueued};
        Piece(char* b, char* e) : begin(b), end(e) {}
    };

    void GrowBottom(uintptr_t end);
    void GrowTop(uintptr_t low);
    void Take(Piece* piece);
    void Issue();
    bool Post(uintptr_t begin, uintptr_t end, std::deque<Piece*>& side, bool soon);
    void Work();

    // The reader owns the addresses below bottomOwned_ and from topOwned_ up; the pieces
    // given out lie in [bottomOwned_, bottomIssued_) and [topIssued_, topOwned_), in order.
    // Not started: the reader owns everything.
    uintptr_t bottomOwned_ = UINTPTR_MAX;
    uintptr_t bottomIssued_ = UINTPTR_MAX;
    uintptr_t topOwned_ = 0;
    uintptr_t topIssued_ = 0;
    uintptr_t topWanted_ = 0;
    uintptr_t bottomWanted_ = 0;
    std::deque<Piece*> bottomPieces_;  // lowest first
    std::deque<Piece*> topPieces_;     // highest first
    std::deque<Piece> pieces_;         // every piece since Start (the threads may still hold one)

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Piece*> queue_;  // the pieces within a window of the ends, taken first
    std::deque<Piece*> later_;  // those only wanted
    bool stop_ = false;
    int touching_ = 0;  // pieces the threads are touching
    std::vector<std::thread> threads_;
    std::atomic<size_t> touchedPages_{0};
    FWHandle block_ = nullptr;  // the model memory's, while the threads run
};

// The threads a reader of an input of `bytes` gives its pages: up to 3, one fewer than the
// cores, for an input of a megabyte or more (a smaller one is read before they would start),
// unless set. The tests set 0 to compare with a reading that faults its own pages, or a number
// to have threads on any input.
unsigned PagesAheadThreads(int64_t bytes);
// As PagesAheadThreads, and none (unless set) when the model memory's pages at every one of
// `addresses` are resident already: a block kept from an import before holds the pages that
// import wrote, and handing such pages over from other threads costs the reader more than it
// saves. The addresses are those the reading will write (its first and farthest, at each end).
unsigned PagesAheadThreads(int64_t bytes, const char* const* addresses, int count);
void SetPagesAheadThreads(int threads);  // negative: as above

#endif
