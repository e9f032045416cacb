// A stream buffer that gathers what is written into blocks of 64 KiB and
// hands each block, and what is left at a flush, to its Hand: the one shape
// of the report's buffers over a file or a standard handle, so that a large
// output is never held whole in memory.
#pragma once

#include <cstddef>
#include <streambuf>

namespace report {

class BlockBuffer : public std::streambuf {
public:
    BlockBuffer() { setp(block_, block_ + sizeof block_); }

protected:
    // Takes size bytes (at least one); false when they cannot be handed on,
    // which fails the stream.
    virtual bool Hand(const char *bytes, std::size_t size) = 0;

    int_type overflow(int_type c) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        setp(block_, block_ + sizeof block_);
        return size == 0 || Hand(block_, size);
    }
    char block_[1 << 16];
};

}  // namespace report
