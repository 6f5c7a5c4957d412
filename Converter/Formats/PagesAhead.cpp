/*
 * Makes free pages of the model block resident on helper threads before a reader fills them from
 * both ends. Issue cuts the space ahead of each end into pieces, Post queues them and Work touches
 * them; GrowBottom and GrowTop claim them back through Take before the reader writes there. The
 * owned, issued and wanted marks belong to the reader's thread alone, while mutex_ guards the
 * queues, stop_ and touching_. Pieces hold plain addresses, so the block must stay where it is
 * from Start until Finish.
 */
#include "PagesAhead.h"

#include "MacMemory.h"
#include "ModelMemory.h"

#include <algorithm>

namespace {

uintptr_t Address(const char* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

uintptr_t PageDown(uintptr_t a)
{
    return a & ~uintptr_t(PagesAhead::kPage - 1);
}

// The mask needs kPage to be a power of two. If it were 4096, 4097 would give 8192 and 8192 would
// stay. Close to the end of the address range it rounds down, as the sum would wrap to a tiny
// address.
uintptr_t PageUp(uintptr_t a)
{
    return a > UINTPTR_MAX - PagesAhead::kPage ? PageDown(a) : PageDown(a + PagesAhead::kPage - 1);
}

// Negative lets size and core count decide; zero or more overrides both, so 0 turns the threads
// off.
int gThreadsSet = -1;

}  // namespace

unsigned PagesAheadThreads(int64_t bytes)
{
    if (gThreadsSet >= 0)
        return unsigned(gThreadsSet);
    constexpr int64_t kWorthIt = int64_t(1) << 20;
    const unsigned cores = std::thread::hardware_concurrency();
    // One core is left to the reader: 2 cores give 1 thread, 16 give 3. hardware_concurrency may
    // return 0, and testing cores first keeps cores - 1 from wrapping.
    return bytes >= kWorthIt && cores > 1 ? std::min(3u, cores - 1) : 0u;
}

unsigned PagesAheadThreads(int64_t bytes, const char* const* addresses, int count)
{
    const unsigned threads = PagesAheadThreads(bytes);
    if (gThreadsSet >= 0 || threads == 0 || !gModelMemory.block)
        return threads;
    const char* const start = *gModelMemory.block;
    for (int i = 0; i < count; ++i) {
        const char* a = addresses[i];
        // One sampled address below the block or on a page not resident is enough to keep the
        // threads.
        if (!(a >= start) || !MacMemory_PageResident(gModelMemory.block, size_t(a - start)))
            return threads;
    }
    return 0;
}

void SetPagesAheadThreads(int threads)
{
    gThreadsSet = threads;
}

PagesAhead::~PagesAhead()
{
    Finish();
}

void PagesAhead::Start(unsigned threads)
{
    Finish();
    const ModelMemory& m = gModelMemory;
    if (!m.bottom || !m.top || threads == 0)
        return;
    block_ = m.block;
    try {
        while (threads_.size() < threads)
            threads_.emplace_back(&PagesAhead::Work, this);
    } catch (...) {
        // As many threads as could be made; with none the reader touches its own pages.
    }
    if (threads_.empty())
        return;
    // Both ends round inwards, because a page partly in use already belongs to the reader.
    bottomOwned_ = bottomIssued_ = bottomWanted_ = PageUp(Address(m.bottom));
    topOwned_ = topIssued_ = topWanted_ = PageDown(Address(m.top));
    Issue();
}

void PagesAhead::WantTop(const char* low)
{
    if (bottomOwned_ == UINTPTR_MAX)
        return;
    topWanted_ = std::min(topWanted_, PageUp(Address(low)));
    Issue();
}

void PagesAhead::WantBottom(const char* end)
{
    if (bottomOwned_ == UINTPTR_MAX)
        return;
    bottomWanted_ = std::max(bottomWanted_, PageDown(Address(end)));
    Issue();
}

void PagesAhead::Finish()
{
    if (!threads_.empty()) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queue_.clear();
            later_.clear();
            stop_ = true;
            // A piece being touched is finished: its bytes are the reader's only after that.
            done_.wait(lock, [this] { return touching_ == 0; });
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
        stop_ = false;
    }
    // Cleared only after the join, as the threads hold pointers into pieces_.
    bottomPieces_.clear();
    topPieces_.clear();
    pieces_.clear();
    // These extremes mark the idle state: WantTop and WantBottom return on them, and Issue finds
    // no piece to give out.
    bottomOwned_ = bottomIssued_ = UINTPTR_MAX;
    topOwned_ = topIssued_ = topWanted_ = bottomWanted_ = 0;
    block_ = nullptr;
}

void PagesAhead::GrowBottom(uintptr_t end)
{
    while (bottomOwned_ < end) {
        if (bottomPieces_.empty()) {
            bottomOwned_ = PageUp(end);
            // The reader has outrun the pieces, so the issued mark moves up too; otherwise Issue
            // would hand out pages already being written.
            bottomIssued_ = std::max(bottomIssued_, bottomOwned_);
            break;
        }
        Piece* piece = bottomPieces_.front();
        bottomPieces_.pop_front();
        Take(piece);
        bottomOwned_ = Address(piece->end);
    }
    // A bottom that has come up to the pieces given out below the top takes them too.
    while (!topPieces_.empty() && Address(topPieces_.back()->begin) < bottomOwned_) {
        Piece* piece = topPieces_.back();
        topPieces_.pop_back();
        Take(piece);
        // The back of topPieces_ is its lowest piece, so the top's issued mark retreats upwards
        // piece by piece.
        topIssued_ = Address(piece->end);
    }
    Issue();
}

void PagesAhead::GrowTop(uintptr_t low)
{
    while (topOwned_ > low) {
        if (topPieces_.empty()) {
            topOwned_ = PageDown(low);
            topIssued_ = std::min(topIssued_, topOwned_);
            break;
        }
        Piece* piece = topPieces_.front();
        topPieces_.pop_front();
        Take(piece);
        topOwned_ = Address(piece->begin);
    }
    while (!bottomPieces_.empty() && Address(bottomPieces_.back()->end) > topOwned_) {
        Piece* piece = bottomPieces_.back();
        bottomPieces_.pop_back();
        Take(piece);
        bottomIssued_ = Address(piece->begin);
    }
    Issue();
}

void PagesAhead::Take(Piece* piece)
{
    int queued = kQueued;
    // This exchange settles who touches the piece. If it fails, a thread got there first and the
    // reader waits for kDone. A taken piece may still sit in a queue, where Work skips it.
    if (piece->state.compare_exchange_strong(queued, kTaken, std::memory_order_acq_rel)) {
        // No thread came to it: the reader has it made resident in one go rather than fault
        // it in page by page.
        MacMemory_MakeResident(block_, size_t(piece->begin - *block_), size_t(piece->end - piece->begin));
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [piece] { return piece->state.load(std::memory_order_acquire) == kDone; });
}

// Pieces up to a window ahead of each end, and beyond it as far as is wanted, inside the
// space the arena counts, so that no page is touched that the model could not use, and never
// one that the other end has given out.
void PagesAhead::Issue()
{
    const uintptr_t countedEnd = Address(FreeSpaceEnd());
    const uintptr_t countedLow = Address(gModelMemory.top) - FreeModelBytes();
    const uintptr_t bottomWindow =
        bottomOwned_ > UINTPTR_MAX - kWindow ? UINTPTR_MAX : bottomOwned_ + kWindow;
    const uintptr_t bottomTarget = std::max(bottomWanted_, bottomWindow);
    while (bottomIssued_ < bottomTarget && bottomIssued_ <= UINTPTR_MAX - kPiece) {
        const uintptr_t end = bottomIssued_ + kPiece;
        // Suppose a window of four pieces, bottomOwned_ at piece 10 and bottomWanted_ at 20:
        // pieces ending at 14 or below are posted as soon, those up to 20 as later. A failed Post
        // leaves the mark alone, so the next Issue tries that piece again.
        if (end > countedEnd || end > topIssued_ ||
            !Post(bottomIssued_, end, bottomPieces_, end <= bottomWindow))
            break;
        bottomIssued_ = end;
    }
    const uintptr_t topWindow = topOwned_ < kWindow ? 0 : topOwned_ - kWindow;
    const uintptr_t topTarget = std::min(topWanted_, topWindow);
    while (topIssued_ > topTarget && topIssued_ >= kPiece) {
        const uintptr_t begin = topIssued_ - kPiece;
        if (begin < countedLow || begin < bottomIssued_ ||
            !Post(begin, topIssued_, topPieces_, begin >= topWindow))
            break;
        topIssued_ = begin;
    }
}

bool PagesAhead::Post(uintptr_t begin, uintptr_t end, std::deque<Piece*>& side, bool soon)
{
    Piece* piece;
    try {
        pieces_.emplace_back(reinterpret_cast<char*>(begin), reinterpret_cast<char*>(end));
        piece = &pieces_.back();
    } catch (...) {
        return false;
    }
    try {
        side.push_back(piece);
    } catch (...) {
        pieces_.pop_back();
        return false;
    }
    try {
        // Queued last, because a thread may start on the piece once the lock is released and
        // nothing could then be undone.
        std::lock_guard<std::mutex> lock(mutex_);
        (soon ? queue_ : later_).push_back(piece);
    } catch (...) {
        // Given out but never queued: the reader takes it and makes it resident itself.
        return true;
    }
    work_.notify_one();
    return true;
}

void PagesAhead::Work()
{
    for (;;) {
        Piece* piece;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return stop_ || !queue_.empty() || !later_.empty(); });
            if (stop_)
                return;
            std::deque<Piece*>& from = queue_.empty() ? later_ : queue_;
            piece = from.front();
            from.pop_front();
            int queued = kQueued;
            if (!piece->state.compare_exchange_strong(queued, kTouching, std::memory_order_acq_rel))
                continue;
            // Counted under the same lock as the pop, so Finish can't see zero while a piece is
            // about to be touched.
            ++touching_;
        }
        MacMemory_MakeResident(block_, size_t(piece->begin - *block_), size_t(piece->end - piece->begin));
        touchedPages_.fetch_add(size_t(piece->end - piece->begin) / kPage, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Stored under the mutex although atomic, or Take could test the state, miss the
            // notify and sleep on.
            piece->state.store(kDone, std::memory_order_release);
            --touching_;
        }
        done_.notify_all();
    }
}
