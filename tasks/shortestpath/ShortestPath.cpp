// Task PATH, a trial of the judgment API: a graph of n vertices and m
// weighted undirected edges, then s and t; the answer is the length of a
// shortest path from s to t on its first line (-1 when there is none), then
// the path: k, then its k vertices from s to t. The expected output holds
// the length. The right length scores half the row's maximum (rounded
// down); a path of that length as well scores all of it.
#include <algorithm>

#include "checker/Judgment.h"

namespace {

constexpr int32_t MaxVertices = 100000;
constexpr int32_t MaxEdges = 200000;
constexpr int32_t MaxWeight = 10000;  // a path of n - 1 edges fits 32 bits

// Each edge twice, once from each end, sorted for the lookup (of two edges
// between the same ends the lighter first); filled anew by every test and
// read only up to its count.
struct Edge {
    int32_t From, To, Weight;
};
bool operator<(const Edge &a, const Edge &b) {
    return a.From != b.From ? a.From < b.From : a.To != b.To ? a.To < b.To : a.Weight < b.Weight;
}
Edge Edges[2 * MaxEdges];
int32_t EdgeCount;

// The lightest edge from u to v, or 0 when there is none.
int32_t WeightOf(int32_t u, int32_t v) {
    const Edge *at = std::lower_bound(Edges, Edges + EdgeCount, Edge{u, v, 0});
    return at != Edges + EdgeCount && at->From == u && at->To == v ? at->Weight : 0;
}

// The path after the right length: its steps must be edges from s to t.
RowVerdict JudgePath(int32_t n, int32_t s, int32_t t, int32_t length) {
    const int16_t half = MaxScore(1) / 2;
    int32_t k = 0, at = 0, next = 0, walked = 0;
    if (!TryReadInt(OutFile, &k) || k < 1 || k > n) return Partial(half, "HIBA: Nincs \xFAt");
    if (!TryReadInt(OutFile, &at) || at != s) return Partial(half, "HIBA: Az \xFAt nem s-ben indul");
    for (int32_t step = 1; step < k; ++step, at = next) {
        if (!TryReadInt(OutFile, &next) || next < 1 || next > n || WeightOf(at, next) == 0)
            return Partial(half, "HIBA: Az \xFAt %d. l\xE9p\xE9se nem \xE9l", step);
        walked += WeightOf(at, next);
    }
    if (at != t || walked != length) return Partial(half, "HIBA: Az \xFAt nem t-be vezet, vagy nem ilyen hossz\xFA");
    return SeekTextEnd(OutFile) ? Accept() : Reject(MessageTooMany);
}

RowVerdict Judge(int32_t n, int32_t s, int32_t t) {
    int32_t expected = ReadInt(ExpFile, -1, (n - 1) * MaxWeight);
    int32_t length = 0;
    if (SeekTextEnd(OutFile)) return Reject(MessageTooFew);
    if (!TryReadInt(OutFile, &length)) return Reject(MessageFormatError);
    if (length != expected) return Reject(MessageWrong);
    if (expected == -1) return SeekTextEnd(OutFile) ? Accept() : Reject(MessageTooMany);
    return JudgePath(n, s, t, length);
}

}  // namespace

void CheckTest() {
    int32_t n = ReadInt(InpFile, 1, MaxVertices);
    int32_t m = ReadInt(InpFile, 0, MaxEdges);
    EdgeCount = 0;
    for (int32_t i = 0; i < m; ++i) {
        int32_t u = ReadInt(InpFile, 1, n), v = ReadInt(InpFile, 1, n), w = ReadInt(InpFile, 1, MaxWeight);
        Edges[EdgeCount++] = {u, v, w};
        Edges[EdgeCount++] = {v, u, w};
    }
    std::sort(Edges, Edges + EdgeCount);
    int32_t s = ReadInt(InpFile, 1, n), t = ReadInt(InpFile, 1, n);
    Record(1, Judge(n, s, t));
}
