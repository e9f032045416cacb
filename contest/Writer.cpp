/*
 * Moves text from a stream to a slower target through a bounded queue under one lock. Characters
 * gather unlocked in the buffer until a flush, which passes them as one piece to Push; the
 * detached thread running Work takes pieces out in order and writes them with the lock released.
 * Both sides hold the shared state by shared_ptr, so it lasts until the later of them is done.
 */
#include "contest/Writer.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "contest/Host.h"

namespace contest {

// The queue, shared by the writing side and the thread, which may outlive
// the Writer.
struct Writer::Shared {
    std::ostream *Target = nullptr;
    std::size_t Bound = 0;
    std::string DroppedWhat;

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::string> Queue;
    std::size_t Queued = 0;    // bytes in Queue and in the piece being written
    std::size_t Dropped = 0;   // lines dropped since the last note
    bool Closing = false;
    bool Failed = false;

    // Queues a piece, or drops it when the queue is full.
    void Push(std::string piece) {
        if (piece.empty()) return;
        std::lock_guard<std::mutex> hold(Lock);
        // With Bound 100 and Queued 90, a 20-byte piece holding three newlines is dropped and adds
        // 3 to Dropped; a piece without a newline counts as 1.
        if (Queued + piece.size() > Bound) {
            Dropped += std::max<std::size_t>(1, static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n')));
            return;
        }
        if (Dropped > 0) {
            std::string note = "grade-contest: " + std::to_string(Dropped) + " " + DroppedWhat +
                               " dropped: the output was not taken in time\n";
            // The note is not checked against Bound, so Queued may pass it by the note's length.
            Queued += note.size();
            Queue.push_back(std::move(note));
            Dropped = 0;
        }
        Queued += piece.size();
        Queue.push_back(std::move(piece));
        Changed.notify_all();
    }

    // The thread: writes each piece in turn.
    void Work() {
        std::unique_lock<std::mutex> hold(Lock);
        while (true) {
            Changed.wait(hold, [this] { return !Queue.empty() || Closing; });
            // Closing alone does not end the thread: pieces still queued are written first.
            if (Queue.empty()) return;
            std::string piece = std::move(Queue.front());
            Queue.pop_front();
            hold.unlock();
            Target->write(piece.data(), static_cast<std::streamsize>(piece.size()));
            Target->flush();
            const bool failed = !*Target;
            hold.lock();
            // Subtracted only after the write, so that Drain also waits for the piece in hand.
            Queued -= piece.size();
            Failed = Failed || failed;
            Changed.notify_all();
        }
    }
};

Writer::Writer(std::ostream &target, std::size_t bound, std::string droppedWhat)
    : shared_(std::make_shared<Shared>()), buffer_(shared_), stream_(&buffer_) {
    shared_->Target = &target;
    shared_->Bound = bound;
    shared_->DroppedWhat = std::move(droppedWhat);
    // The signals go to the loop's thread, never to this one.
    sigset_t all, old;
    sigfillset(&all);
    // A new thread inherits the mask, so the signals are blocked before it starts and the caller's
    // mask is restored afterwards.
    host::SigProcMask(SIG_BLOCK, &all, &old);
    std::thread([shared = shared_] { shared->Work(); }).detach();
    host::SigProcMask(SIG_SETMASK, &old, nullptr);
}

Writer::~Writer() {
    // Flushed before locking, because the flush reaches Push, which takes the same non-recursive
    // lock.
    stream_.flush();
    std::lock_guard<std::mutex> hold(shared_->Lock);
    shared_->Closing = true;
    shared_->Changed.notify_all();
}

bool Writer::Drain(const std::function<bool()> &giveUp) {
    stream_.flush();
    std::unique_lock<std::mutex> hold(shared_->Lock);
    while (shared_->Queued > 0) {
        if (giveUp && giveUp()) return false;
        // The timeout lets giveUp be asked again even while the thread is stuck in a write.
        shared_->Changed.wait_for(hold, std::chrono::milliseconds(20));
    }
    return true;
}

bool Writer::Failed() const {
    std::lock_guard<std::mutex> hold(shared_->Lock);
    return shared_->Failed;
}

Writer::Buffer::int_type Writer::Buffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize Writer::Buffer::xsputn(const char *bytes, std::streamsize count) {
    pending_.append(bytes, static_cast<std::size_t>(count));
    return count;
}

int Writer::Buffer::sync() {
    shared_->Push(std::move(pending_));
    pending_.clear();
    // Success even when Push dropped the piece, so the stream stays usable.
    return 0;
}

}  // namespace contest
