// Bulk byte scans: the first byte of a class in a run of bytes, found many
// bytes at a time. The text layer skips blanks, skips to a line end and
// gathers tokens with these, so that a long run costs little more than the
// read that brought it in.
//
// Each scan returns the address of the first byte in [at, end) of its class,
// or end when there is none. No byte before at or at or after end is read,
// so the result depends only on the bytes in the range. AlikeBytes, the
// one scan of two runs, compares them pair by pair the same ways and reads
// only their first count bytes.
//
// With SSE2 (every x86-64) sixteen bytes are classified by one instruction
// sequence, and a long run is passed 64 bytes per step, or 128 where the
// processor has AVX2; elsewhere a 64-bit word holds eight bytes. A tail too
// short for a word is looked at byte by byte. The word path is compiled on
// every host, so that it can be tested everywhere.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// ---- Byte classes ------------------------------------------------------------
// Byte() says whether one byte is of the class; InWord() marks, with the top
// bit of each byte, the bytes of a 64-bit word that are (exactly, with no
// carry between bytes).

namespace bytescan {

using Word = uint64_t;
constexpr Word Ones = 0x0101010101010101u;
constexpr Word TopBits = 0x8080808080808080u;
constexpr Word LowBits = 0x7F7F7F7F7F7F7F7Fu;
constexpr unsigned char Space = 0x20;

// Top bit set in each byte above limit (limit below 0x80): the low seven
// bits plus 0x7F - limit carry into the top bit exactly when they exceed
// limit, and a byte whose own top bit is set is above it anyway.
constexpr Word AboveBytes(Word w, unsigned char limit) { return (((w & LowBits) + Ones * (0x7Fu - limit)) | w) & TopBits; }

// Top bit set in each byte equal to c: the byte x = w ^ c is zero exactly
// when neither its low bits plus 0x7F nor its own top bit reach the top bit.
constexpr Word EqualBytes(Word w, unsigned char c) {
    Word x = w ^ (Ones * c);
    return ~(((x & LowBits) + LowBits) | x) & TopBits;
}

// The byte equal to A or to B.
struct Either {
    unsigned char A, B;
    bool Byte(unsigned char c) const { return c == A || c == B; }
    Word InWord(Word w) const { return EqualBytes(w, A) | EqualBytes(w, B); }
};

// The byte above 0x20, or equal to A or to B (both below 0x20): the first
// byte that is not a blank other than A and B.
struct AboveSpaceOrEither {
    unsigned char A, B;
    bool Byte(unsigned char c) const { return c > Space || c == A || c == B; }
    Word InWord(Word w) const { return AboveBytes(w, Space) | EqualBytes(w, A) | EqualBytes(w, B); }
};

// The byte equal to A, B or C: a line end of either kind, or 0x1A.
struct AnyOfThree {
    unsigned char A, B, C;
    bool Byte(unsigned char c) const { return c == A || c == B || c == C; }
    Word InWord(Word w) const { return EqualBytes(w, A) | EqualBytes(w, B) | EqualBytes(w, C); }
};

// The byte above 0x20, or equal to A, B or C (all below 0x20).
struct AboveSpaceOrAnyOfThree {
    unsigned char A, B, C;
    bool Byte(unsigned char c) const { return c > Space || c == A || c == B || c == C; }
    Word InWord(Word w) const { return AboveBytes(w, Space) | AnyOfThree{A, B, C}.InWord(w); }
};

// The byte of 0x20 or below.
struct SpaceOrBelow {
    bool Byte(unsigned char c) const { return c <= Space; }
    Word InWord(Word w) const { return ~AboveBytes(w, Space) & TopBits; }
};

// The index, in memory order, of the first byte marked in a word's marks.
inline int FirstMarked(Word marks) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(marks) / 8;
    else return std::countl_zero(marks) / 8;
}

template <class Class>
const unsigned char *FindByBytes(const unsigned char *at, const unsigned char *end, Class byteClass) {
    while (at < end && !byteClass.Byte(*at)) ++at;
    return at;
}

// Eight bytes at a time, then the tail byte by byte.
template <class Class>
const unsigned char *FindByWords(const unsigned char *at, const unsigned char *end, Class byteClass) {
    for (; end - at >= 8; at += 8) {
        Word w;
        memcpy(&w, at, sizeof w);
        if (Word marks = byteClass.InWord(w)) return at + FirstMarked(marks);
    }
    return FindByBytes(at, end, byteClass);
}

// The first place where two runs of count bytes differ, eight bytes at a
// time, then the tail byte by byte; count when they are alike.
inline long DifferenceByWords(const unsigned char *a, const unsigned char *b, long count) {
    long at = 0;
    for (; count - at >= 8; at += 8) {
        Word x, y;
        memcpy(&x, a + at, sizeof x);
        memcpy(&y, b + at, sizeof y);
        if (Word marks = x ^ y) {
            if constexpr (std::endian::native == std::endian::little) return at + std::countr_zero(marks) / 8;
            else return at + std::countl_zero(marks) / 8;
        }
    }
    while (at < count && a[at] == b[at]) ++at;
    return at;
}

}  // namespace bytescan

// ---- The host's widest path ---------------------------------------------------

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>

namespace bytescan {

// 0xFF in each byte of the class. Unsigned "above 0x20" is a signed compare
// after flipping the top bits.
inline __m128i InVector(__m128i v, Either c) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c.A))),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c.B))));
}
inline __m128i InVector(__m128i v, AboveSpaceOrEither c) {
    __m128i above = _mm_cmpgt_epi8(_mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80))),
                                   _mm_set1_epi8(static_cast<char>(Space ^ 0x80)));
    return _mm_or_si128(above, InVector(v, Either{c.A, c.B}));
}
inline __m128i InVector(__m128i v, AnyOfThree c) {
    return _mm_or_si128(InVector(v, Either{c.A, c.B}), _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c.C))));
}
inline __m128i InVector(__m128i v, AboveSpaceOrAnyOfThree c) {
    return _mm_or_si128(InVector(v, AboveSpaceOrEither{c.A, c.B}),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c.C))));
}
inline __m128i InVector(__m128i v, SpaceOrBelow) {
    __m128i space = _mm_set1_epi8(static_cast<char>(Space));
    return _mm_cmpeq_epi8(_mm_min_epu8(v, space), v);
}

inline unsigned Marks(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
inline __m128i Load(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }

// The first byte of the class among the 16 at at, as a count; 16 for none.
template <class Class>
int FirstIn16(const unsigned char *at, Class byteClass) {
    unsigned marks = Marks(InVector(Load(at), byteClass));
    return marks == 0 ? 16 : std::countr_zero(marks);
}

// True when none of the 64 bytes at at is of the class.
template <class Class>
bool NoneIn64(const unsigned char *at, Class byteClass) {
    __m128i m0 = InVector(Load(at), byteClass), m1 = InVector(Load(at + 16), byteClass);
    __m128i m2 = InVector(Load(at + 32), byteClass), m3 = InVector(Load(at + 48), byteClass);
    return Marks(_mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) == 0;
}

// Long runs of blanks are mostly spaces, and 64 spaces are passed with one
// compare per 16 bytes (a and b, below 0x20, are never a space).
inline bool NoneIn64(const unsigned char *at, AboveSpaceOrEither byteClass) {
    __m128i space = _mm_set1_epi8(static_cast<char>(Space));
    __m128i s0 = _mm_cmpeq_epi8(Load(at), space), s1 = _mm_cmpeq_epi8(Load(at + 16), space);
    __m128i s2 = _mm_cmpeq_epi8(Load(at + 32), space), s3 = _mm_cmpeq_epi8(Load(at + 48), space);
    if (Marks(_mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3))) == 0xFFFF) return true;
    return NoneIn64<AboveSpaceOrEither>(at, byteClass);
}
inline bool NoneIn64(const unsigned char *at, AboveSpaceOrAnyOfThree byteClass) {
    return NoneIn64(at, AboveSpaceOrEither{byteClass.A, byteClass.B}) &&
           NoneIn64<AnyOfThree>(at, AnyOfThree{byteClass.C, byteClass.C, byteClass.C});
}

// Where the processor has AVX2 (asked at run time: the build itself asks
// only for SSE2), a long run is passed 128 bytes per step first: a step passes when it holds no byte of
// the class, which for the blank classes means when it is all spaces. The
// 16-byte code below then finds the byte exactly.
[[gnu::target("avx2")]] inline __m256i Load32(const unsigned char *at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
}
[[gnu::target("avx2")]] inline __m256i Equal32(const unsigned char *at, unsigned char c) {
    return _mm256_cmpeq_epi8(Load32(at), _mm256_set1_epi8(static_cast<char>(c)));
}
[[gnu::target("avx2")]] inline __m256i InVector32(const unsigned char *at, Either c) {
    return _mm256_or_si256(Equal32(at, c.A), Equal32(at, c.B));
}
[[gnu::target("avx2")]] inline bool NoneIn128(const unsigned char *at, Either c) {
    __m256i m = _mm256_or_si256(_mm256_or_si256(InVector32(at, c), InVector32(at + 32, c)),
                                _mm256_or_si256(InVector32(at + 64, c), InVector32(at + 96, c)));
    return _mm256_movemask_epi8(m) == 0;
}
[[gnu::target("avx2")]] inline bool NoneIn128(const unsigned char *at, AnyOfThree c) {
    __m256i m = _mm256_or_si256(_mm256_or_si256(InVector32(at, Either{c.A, c.B}), InVector32(at + 32, Either{c.A, c.B})),
                                _mm256_or_si256(InVector32(at + 64, Either{c.A, c.B}), InVector32(at + 96, Either{c.A, c.B})));
    __m256i n = _mm256_or_si256(_mm256_or_si256(Equal32(at, c.C), Equal32(at + 32, c.C)),
                                _mm256_or_si256(Equal32(at + 64, c.C), Equal32(at + 96, c.C)));
    return _mm256_movemask_epi8(_mm256_or_si256(m, n)) == 0;
}
[[gnu::target("avx2")]] inline bool NoneIn128(const unsigned char *at, AboveSpaceOrEither) {
    __m256i s = _mm256_and_si256(_mm256_and_si256(Equal32(at, Space), Equal32(at + 32, Space)),
                                 _mm256_and_si256(Equal32(at + 64, Space), Equal32(at + 96, Space)));
    return _mm256_movemask_epi8(s) == -1;
}
// All spaces passes for the three bytes too: each is below 0x20.
[[gnu::target("avx2")]] inline bool NoneIn128(const unsigned char *at, AboveSpaceOrAnyOfThree) {
    return NoneIn128(at, AboveSpaceOrEither{});
}
template <class Class>
[[gnu::target("avx2")]] const unsigned char *PassRunAvx2(const unsigned char *at, const unsigned char *end, Class byteClass) {
    while (end - at >= 128 && NoneIn128(at, byteClass)) at += 128;
    return at;
}

// A test of a flag that the compiler's run-time support sets before main;
// no cache of our own (a guarded static would bring in the C++ run time's
// exception support, and its memory).
inline bool HostHasAvx2() { return __builtin_cpu_supports("avx2"); }

template <class Class>
const unsigned char *PassRun(const unsigned char *at, const unsigned char *end, Class byteClass) {
    return HostHasAvx2() ? PassRunAvx2(at, end, byteClass) : at;
}
// Tokens are short: nothing to pass.
inline const unsigned char *PassRun(const unsigned char *at, const unsigned char *, SpaceOrBelow) { return at; }

// A short run ends within the first 16 bytes, so they are looked at first;
// then a long run is passed, 64 bytes per step while none is of the class,
// then 16, then the tail by words.
template <class Class>
const unsigned char *FindFirst(const unsigned char *at, const unsigned char *end, Class byteClass) {
    if (end - at < 16) return FindByWords(at, end, byteClass);
    if (int first = FirstIn16(at, byteClass); first < 16) return at + first;
    at = PassRun(at + 16, end, byteClass);
    while (end - at >= 64 && NoneIn64(at, byteClass)) at += 64;
    for (; end - at >= 16; at += 16)
        if (int first = FirstIn16(at, byteClass); first < 16) return at + first;
    return FindByWords(at, end, byteClass);
}

// Sixteen byte pairs per compare, 64 per step while they are alike.
inline long FirstDifference(const unsigned char *a, const unsigned char *b, long count) {
    long at = 0;
    for (; count - at >= 64; at += 64) {
        __m128i e0 = _mm_cmpeq_epi8(Load(a + at), Load(b + at));
        __m128i e1 = _mm_cmpeq_epi8(Load(a + at + 16), Load(b + at + 16));
        __m128i e2 = _mm_cmpeq_epi8(Load(a + at + 32), Load(b + at + 32));
        __m128i e3 = _mm_cmpeq_epi8(Load(a + at + 48), Load(b + at + 48));
        if (Marks(_mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3))) != 0xFFFF) break;
    }
    for (; count - at >= 16; at += 16)
        if (unsigned marks = Marks(_mm_cmpeq_epi8(Load(a + at), Load(b + at))); marks != 0xFFFF)
            return at + std::countr_zero(~marks);
    return at + DifferenceByWords(a + at, b + at, count - at);
}

}  // namespace bytescan

#else

namespace bytescan {

template <class Class>
const unsigned char *FindFirst(const unsigned char *at, const unsigned char *end, Class byteClass) {
    return FindByWords(at, end, byteClass);
}

inline long FirstDifference(const unsigned char *a, const unsigned char *b, long count) {
    return DifferenceByWords(a, b, count);
}

}  // namespace bytescan

#endif

// ---- The scans -------------------------------------------------------------------

// The first byte in [at, end) equal to a or to b.
inline const unsigned char *FindEither(const unsigned char *at, const unsigned char *end, unsigned char a,
                                       unsigned char b) {
    return bytescan::FindFirst(at, end, bytescan::Either{a, b});
}

// The first byte in [at, end) above 0x20 or equal to a or to b, two bytes
// below 0x20.
inline const unsigned char *FindAboveSpaceOrEither(const unsigned char *at, const unsigned char *end, unsigned char a,
                                                   unsigned char b) {
    return bytescan::FindFirst(at, end, bytescan::AboveSpaceOrEither{a, b});
}

// The first byte in [at, end) equal to a, b or c.
inline const unsigned char *FindAnyOfThree(const unsigned char *at, const unsigned char *end, unsigned char a,
                                           unsigned char b, unsigned char c) {
    return bytescan::FindFirst(at, end, bytescan::AnyOfThree{a, b, c});
}

// The first byte in [at, end) above 0x20 or equal to a, b or c, three bytes
// below 0x20.
inline const unsigned char *FindAboveSpaceOrAnyOfThree(const unsigned char *at, const unsigned char *end,
                                                       unsigned char a, unsigned char b, unsigned char c) {
    return bytescan::FindFirst(at, end, bytescan::AboveSpaceOrAnyOfThree{a, b, c});
}

// The first byte in [at, end) of 0x20 or below.
inline const unsigned char *FindSpaceOrBelow(const unsigned char *at, const unsigned char *end) {
    return bytescan::FindFirst(at, end, bytescan::SpaceOrBelow{});
}

// How many of the count bytes at a and at b are alike before the first pair
// that differs: count when all are.
inline long AlikeBytes(const unsigned char *a, const unsigned char *b, long count) {
    return bytescan::FirstDifference(a, b, count);
}
