// Output that never holds up grade-contest's loop: what is written to a
// Writer's stream is queued at each flush, and a thread of its own writes
// it to the target stream, where a write may block for as long as a reader
// pleases (a full pipe nobody reads, a terminal held by Ctrl-S). The queue
// holds at most a bound of bytes: a flushed piece that would pass it is
// dropped and its lines counted, and once the queue has room again a line
// says how many were dropped, before the next piece.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace contest {

class Writer {
public:
    // droppedWhat names the lines in the note of dropped ones ("log lines").
    Writer(std::ostream &target, std::size_t bound, std::string droppedWhat);
    // Leaves the thread to end by itself once the queue is empty; a thread
    // held in a blocked write is left behind, and the target must outlive it
    // (std::cout, std::cerr) or the process end first.
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    std::ostream &Stream() { return stream_; }

    // Waits until every queued byte has gone to the target, or until
    // giveUp() says yes (asked about every 20 ms). True when all went.
    bool Drain(const std::function<bool()> &giveUp);
    // The target refused a write.
    bool Failed() const;

    struct Shared;

private:
    // Gathers what is written until a flush hands it to the queue.
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char *bytes, std::streamsize count) override;
        int sync() override;

    private:
        std::shared_ptr<Shared> shared_;
        std::string pending_;
    };

    std::shared_ptr<Shared> shared_;
    Buffer buffer_;
    std::ostream stream_;
};

}  // namespace contest
