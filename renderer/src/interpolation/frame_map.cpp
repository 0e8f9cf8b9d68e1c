#include "tessera/interpolation/frame_map.hpp"
#include "tessera/interpolation/scored_pairs.hpp"

#include "tessera/workload/workload.hpp"

// Inlined: a frame hashes thousands of 28-byte draw-call keys, and a call into the library for each
// cost more than the hashing.
#define XXH_INLINE_ALL
#include <immintrin.h>
#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <bit>

namespace Tessera {

uint32_t scoreOrder(float score) {
    if (std::isnan(score)) return UINT32_MAX;
    // Both zeros are one score. Negative scores order backwards in their bits, positive ones forwards
    // above them; infinity's key stays below the one kept for scores that are not numbers.
    const uint32_t bits = score == 0.0f ? 0u : std::bit_cast<uint32_t>(score);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

void sortByScore(std::vector<ScoredPair>& pairs, std::vector<ScoredPair>& spare) {
    for (ScoredPair& p : pairs) p.order = scoreOrder(p.score);
    const auto byIndices = [](const ScoredPair& a, const ScoredPair& b) {
        return a.current != b.current ? a.current < b.current : a.previous < b.previous;
    };
    const size_t n = pairs.size();
    if (n < 64 || !std::is_sorted(pairs.begin(), pairs.end(), byIndices)) {
        std::sort(pairs.begin(), pairs.end(), [](const ScoredPair& a, const ScoredPair& b) {
            const uint64_t ka = uint64_t(a.order) << 32 | a.current, kb = uint64_t(b.order) << 32 | b.current;
            return ka != kb ? ka < kb : a.previous < b.previous;
        });
        return;
    }
    // Listed by their indices already, as the lists are built: a stable sort on the score key alone
    // gives the whole order. A byte of the key a pass, lowest first; a pass whose byte every key
    // shares moves nothing. Counting sorts branch on nothing the scores decide.
    uint32_t counts[4][256] = {};
    for (const ScoredPair& p : pairs)
        for (uint32_t d = 0; d < 4; ++d) ++counts[d][(p.order >> (8 * d)) & 0xFF];
    spare.resize(n);
    ScoredPair* from = pairs.data();
    ScoredPair* to = spare.data();
    for (uint32_t d = 0; d < 4; ++d) {
        const uint32_t shift = 8 * d;
        if (counts[d][(from[0].order >> shift) & 0xFF] == n) continue;
        uint32_t next[256];
        uint32_t total = 0;
        for (uint32_t b = 0; b < 256; ++b) {
            next[b] = total;
            total += counts[d][b];
        }
        for (size_t i = 0; i < n; ++i) to[next[(from[i].order >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != pairs.data()) std::copy(from, from + n, pairs.data());
}

namespace {

constexpr uint32_t NeverId = 0, AutomaticId = 0xFFFFFFFFu;
constexpr uint32_t LightingAndTexgen = 0x00060000;
constexpr uint8_t PositionsChanged = 1, TexcoordsChanged = 2;

// What a keyed draw call's transforms ask of the pairing.
constexpr uint32_t OrderedFlag = 1, TileFlag = 2, ExactTextureFlag = 4;

// Whether pairing a call with any other can give a pair: its transforms pair by draw, it has tiles
// to blend, or it names a look-at record. Pairing asks each of these of both calls.
bool canPair(const KeyedDrawCall& c) {
    return (c.flags & OrderedFlag) || ((c.flags & TileFlag) && c.tileCount != 0) || c.lookAtSlot != UINT32_MAX;
}

// The previous frame's draw calls by key, each key's calls in insertion order: an open-addressed
// table of chains, rebuilt for every pair of groups without allocating once it has grown. Keys are
// hashes already, so their low bits place them. Calls that can pair with none are left out.
class CallIndex {
public:
    void build(const std::vector<KeyedDrawCall>& calls) {
        calls_ = &calls;
        size_t size = 16;
        while (size < 2 * calls.size()) size *= 2;
        heads_.assign(size, 0);
        tails_.resize(size);
        next_.assign(calls.size(), 0);
        for (uint32_t j = 0; j < calls.size(); ++j) {
            if (!canPair(calls[j])) continue;
            const size_t h = find(calls[j].key);
            if (heads_[h] == 0) heads_[h] = j + 1;
            else next_[tails_[h]] = j + 1;
            tails_[h] = j;
        }
    }
    // Calls f(call) for every call with this key.
    template <typename F>
    void forEach(uint64_t key, F&& f) const {
        for (uint32_t j = heads_[find(key)]; j != 0; j = next_[j - 1]) f((*calls_)[j - 1]);
    }

private:
    size_t find(uint64_t key) const {
        const size_t mask = heads_.size() - 1;
        size_t h = size_t(key) & mask;
        while (heads_[h] != 0 && (*calls_)[heads_[h] - 1].key != key) h = (h + 1) & mask;
        return h;
    }

    const std::vector<KeyedDrawCall>* calls_ = nullptr;
    std::vector<uint32_t> heads_, tails_, next_;  // heads and links hold index + 1, 0 for none
};

using GroupCandidate = ScoredPair;
using WorldCandidate = ScoredPair;

using IndexPair = std::pair<uint32_t, uint32_t>;

struct WorldScore {
    bool valid = false;
    float screen = 0.0f, world = 0.0f, axes = 0.0f;
};

float upperDeterminant(const float4x4& m) { return dot(m[0].xyz(), cross(m[1].xyz(), m[2].xyz())); }

float3 projected(const float4& translation, const float4x4& viewProj) {
    const float4 p = mul(translation, viewProj);
    return std::abs(p.w) < 1e-6f ? p.xyz() : p.xyz() / p.w;
}

// What scoring reads of one world transform alone: made once for each transform a pair of groups
// scores, however many pairs it is in.
struct WorldSummary {
    float determinant = 0.0f;
    float3 screen;                // the translation as its group's camera projects it
    float3 origin;                // the translation; for the previous frame, where it was predicted to go
    std::array<float3, 3> axes;   // the rows of the upper 3x3, normalised
};

WorldSummary summarise(const float4x4& m, const float4x4& viewProj, bool previous,
                       const TransformInterpolation* previousRecord) {
    WorldSummary s;
    s.determinant = upperDeterminant(m);
    s.screen = projected(m[3], viewProj);
    s.origin = previous ? m[3].xyz() + (previousRecord ? previousRecord->translationDelta.xyz() : float3{}) : m[3].xyz();
    for (int r = 0; r < 3; ++r) s.axes[size_t(r)] = normalize(m[r].xyz());
    return s;
}

WorldScore scoreWorldPair(const WorldSummary& cur, const WorldSummary& prev) {
    WorldScore s;
    // A mirrored transform is a different object, not the same one turned.
    if (cur.determinant * prev.determinant < 0.0f) return s;
    s.valid = true;
    s.screen = length(cur.screen - prev.screen);
    s.world = length(cur.origin - prev.origin);
    for (size_t r = 0; r < 3; ++r) s.axes += 1.0f - dot(cur.axes[r], prev.axes[r]);
    return s;
}

// Summaries of one frame's world transforms for one pair of groups, each made the first time it is
// asked for; a new pair of groups starts a new generation instead of clearing the marks.
class SummaryCache {
public:
    void begin(size_t count) {
        if (marks_.size() < count) {
            marks_.resize(count, 0);
            summaries_.resize(count);
        }
        if (++generation_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            generation_ = 1;
        }
    }
    template <typename Make>
    const WorldSummary& get(uint32_t index, Make&& make) {
        if (marks_[index] != generation_) {
            summaries_[index] = make();
            marks_[index] = generation_;
        }
        return summaries_[index];
    }

private:
    std::vector<WorldSummary> summaries_;
    std::vector<uint32_t> marks_;
    uint32_t generation_ = 0;
};

// A pair of world transforms taken by the matching; what the pair computes waits until every pair
// is taken (see finishWorldMatches).
struct WorldMatch {
    Workload* current = nullptr;
    const Workload* previous = nullptr;
    WorkloadInterpolation* state = nullptr;
    const WorkloadInterpolation* previousState = nullptr;
    uint8_t* changes = nullptr;  // the current workload's change flags
    uint32_t currentIndex = 0, previousIndex = 0;
};

// Containers of one matching, kept with their capacity from frame to frame on the workload thread.
struct Scratch {
    std::vector<uint8_t> changes;  // per ring slot; 0 = no entry
    std::vector<GroupCandidate> groupCandidates;
    std::vector<bool> currentGroupsUsed, previousGroupsUsed;
    std::vector<KeyedDrawCall> previousCalls;  // a previous group's keys when its map kept none
    CallIndex previousIndex;
    std::vector<IndexPair> worldPairs, tilePairs, lookAtPairs;
    std::vector<WorldCandidate> worldCandidates;
    std::vector<ScoredPair> sortSpare;
    SummaryCache currentSummaries, previousSummaries;
    std::vector<BufferUploadRequest> requests;
    std::vector<WorldMatch> worldMatches;
    std::vector<std::array<uint32_t, 7>> keyWords;  // see addDrawCallKeys
    std::vector<const float4x4*> decomposedMatrices;
    std::vector<DecomposedTransform*> decompositions;
};
thread_local Scratch scratch;

const TransformGroup& groupOf(const Workload& w, const std::vector<int32_t>& groupIndices, uint32_t index) {
    return w.drawData.transformGroups[size_t(groupIndices[index])];
}

bool ordersByDraw(const TransformGroup& g) { return g.id == AutomaticId || (g.id != NeverId && g.order == 1); }

void sortUnique(std::vector<IndexPair>& pairs) {
    // Calls met in order of their transforms leave the pairs in order already.
    if (!std::is_sorted(pairs.begin(), pairs.end())) std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

// The look-at record a draw call's texture generation reads, if its first corner names one.
bool lookAtSlot(const Workload& w, const DrawCall& call, uint32_t& slot) {
    if ((call.geometryMode & LightingAndTexgen) != LightingAndTexgen) return false;
    const DrawData& d = w.drawData;
    if (call.faceIndexStart >= d.faceIndices.size()) return false;
    const uint32_t vertex = d.faceIndices[call.faceIndexStart];
    if (vertex >= d.lookAtIndices.size()) return false;
    slot = d.lookAtIndices[vertex] >> 2;
    return slot < d.rspLookAts.size();
}

void addDrawCallKeys(const Workload& w, const Projection& projection, std::vector<KeyedDrawCall>& calls) {
    constexpr uint32_t Ahead = 4;
    // The words each key hashes, all gathered before any is hashed: the hash reads a call's words
    // across the stores that wrote them, which stalls when it follows those stores closely.
    std::vector<std::array<uint32_t, 7>>& words = scratch.keyWords;
    words.resize(projection.drawCallCount);
    const size_t first = calls.size();
    for (uint32_t k = 0; k < projection.drawCallCount; ++k) {
        const DrawCall& call = projection.drawCalls[k];
        if (k + Ahead < projection.drawCallCount) {
            const char* ahead = reinterpret_cast<const char*>(&projection.drawCalls[k + Ahead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + offsetof(DrawCall, otherMode));
            __builtin_prefetch(ahead + offsetof(DrawCall, geometryMode));
        }
        uint32_t hash = 0;
        bool ordered = false, tile = false, exact = false;
        for (uint32_t t = call.minModelMatrix; t <= call.maxModelMatrix; ++t) {
            const TransformGroup& g = groupOf(w, w.drawData.worldGroups, t);
            hash = hash * 33 ^ g.id;
            ordered |= ordersByDraw(g);
            tile |= g.tileMode != 0;
            exact |= g.tileMode == 2;
        }
        words[k] = {call.combine.L, call.combine.H, call.otherMode.L, call.otherMode.H,
                    call.geometryMode, call.triangleCount, hash};
        KeyedDrawCall keyed;
        if (ordered) keyed.flags |= OrderedFlag;
        if (tile) keyed.flags |= TileFlag;
        if (exact) keyed.flags |= ExactTextureFlag;
        keyed.minModelMatrix = call.minModelMatrix;
        keyed.maxModelMatrix = call.maxModelMatrix;
        keyed.tileStart = call.tileStart;
        keyed.tileCount = call.tileCount;
        uint32_t slot = 0;
        if (lookAtSlot(w, call, slot)) keyed.lookAtSlot = slot;
        calls.push_back(keyed);
    }
    for (uint32_t k = 0; k < projection.drawCallCount; ++k)
        calls[first + k].key = XXH3_64bits(words[k].data(), sizeof(words[k]));
}

uint32_t vertexCount(const Workload& w) { return uint32_t(w.drawData.worldIndices.size()); }

// The vertices world transform t produced.
std::pair<uint32_t, uint32_t> vertexRange(const Workload& w, uint32_t t) {
    const std::vector<uint32_t>& starts = w.drawData.worldVertexStarts;
    const uint32_t end = t + 1 < starts.size() ? starts[t + 1] : vertexCount(w);
    return {starts[t], std::max(starts[t], end)};
}

// Whether two runs of floats differ in any bit.
bool bitsDiffer(const std::vector<float>& a, size_t aFirst, const std::vector<float>& b, size_t bFirst, size_t count) {
    return count != 0 && std::memcmp(a.data() + aFirst, b.data() + bFirst, count * sizeof(float)) != 0;
}

// out[i] = a[i] - b[i], four lanes at a time; each lane's subtraction is the scalar one.
void subtractRuns(float* out, const float* a, const float* b, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(out + i, _mm_sub_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    for (; i < count; ++i) out[i] = a[i] - b[i];
}

// Pairs world transform c of `current` with world transform p of `previous`. Both are marked taken
// at once; the record's blend and the vertex deltas are made by finishWorldMatches.
void pairWorld(Workload& current, const Workload& previous, WorkloadInterpolation& state,
               const WorkloadInterpolation* previousState, uint8_t& changes, uint32_t c, uint32_t p) {
    TransformInterpolation& record = state.worldInterpolations[c];
    record.previousIndex = p;
    record.matched = true;
    state.previousWorldUsed[p] = true;
    scratch.worldMatches.push_back({&current, &previous, &state, previousState, &changes, c, p});
}

// The blend record of a pair: what the previous frame's record learned, updated by the movement.
void blendWorldPair(const WorldMatch& m) {
    const uint32_t c = m.currentIndex, p = m.previousIndex;
    TransformInterpolation& record = m.state->worldInterpolations[c];
    // The pairing itself was recorded when the pair was taken; carrying over keeps it.
    if (m.previousState) record.carryFrom(m.previousState->worldInterpolations[p]);
    const TransformGroup& g = groupOf(*m.current, m.current->drawData.worldGroups, c);
    const float4x4& prevMatrix = m.previous->drawData.worldTransforms[p];
    const float4x4& curMatrix = m.current->drawData.worldTransforms[c];
    record.updateTranslation(prevMatrix, curMatrix, g.posMode);
    record.updateRotation(prevMatrix, curMatrix, g.rotMode, g.scaMode, g.skewMode);
    record.updatePerspective(g.perspMode);
    if (DecomposedTransform* slot = record.takeCurrentSlot(g.decompose != 0)) {
        scratch.decomposedMatrices.push_back(&curMatrix);
        scratch.decompositions.push_back(slot);
    }
}

// The vertex and texture-coordinate deltas of a pair's vertices; returns the change flags.
uint8_t worldVertexDeltas(Workload& current, const Workload& previous, uint32_t c, uint32_t p) {
    const TransformGroup& g = groupOf(current, current.drawData.worldGroups, c);
    const auto [cs, ce] = vertexRange(current, c);
    const auto [ps, pe] = vertexRange(previous, p);
    const uint32_t n = ce - cs;
    if (pe - ps != n) return 0;
    uint8_t changes = 0;
    DrawData& cur = current.drawData;
    const DrawData& prev = previous.drawData;
    bool positionsDiffer = false;
    if (g.vertMode != 0 || g.tcMode == 2) {
        positionsDiffer = bitsDiffer(cur.positions, 3 * size_t(cs), prev.positions, 3 * size_t(ps), 3 * size_t(n));
        if (g.vertMode != 0 && positionsDiffer) {
            subtractRuns(cur.velocities.data() + 3 * size_t(cs), cur.positions.data() + 3 * size_t(cs),
                         prev.positions.data() + 3 * size_t(ps), 3 * size_t(n));
            changes |= PositionsChanged;
        }
    }
    if (g.tcMode != 0) {
        changes |= TexcoordsChanged;
        const bool texcoordsDiffer =
            bitsDiffer(cur.texcoords, 2 * size_t(cs), prev.texcoords, 2 * size_t(ps), 2 * size_t(n));
        // In mode 2 a mesh whose vertices moved is animated, not scrolled: its coordinates stay.
        if (texcoordsDiffer && n != 0 && !(g.tcMode == 2 && positionsDiffer)) {
            for (size_t i = 0; i < 2 * size_t(n); ++i) {
                const float range = current.frameOffset[i & 1];
                float d = cur.texcoords[2 * size_t(cs) + i] - prev.texcoords[2 * size_t(ps) + i];
                // A coordinate that wrapped around the texture's range moved the short way.
                if (std::abs(d) > range * 0.5f) d -= float(std::lroundf(d / range)) * range;
                cur.texcoordVelocities[2 * size_t(cs) + i] = d;
            }
        }
    }
    return changes;
}

// Every pair's blend record first, the current matrices' decompositions four at a time after them,
// then every pair's vertices: the records' arithmetic is a chain of square roots and divisions for
// each pair, and pairs taken one after another overlap their chains instead of waiting behind each
// other's vertex copies. Pairs touch disjoint records and vertices, so the order changes no result.
void finishWorldMatches(std::vector<WorldMatch>& matches) {
    Scratch& s = scratch;
    s.decomposedMatrices.clear();
    s.decompositions.clear();
    for (const WorldMatch& m : matches) blendWorldPair(m);
    decomposeTransforms(s.decomposedMatrices.data(), s.decompositions.data(), s.decompositions.size());
    for (const WorldMatch& m : matches)
        *m.changes |= worldVertexDeltas(*m.current, *m.previous, m.currentIndex, m.previousIndex);
    matches.clear();
}

float finiteOrZero(float v) { return v < std::numeric_limits<float>::max() ? v : 0.0f; }

int64_t wrappedRound(float v, int32_t mask) {
    int64_t r = std::lroundf(v);
    if (mask != 0) {
        const int64_t m = int64_t(mask) * 4;
        r = ((r % m) + m) % m;
    }
    return r;
}

float4 tileCoordinates(const RDPTile& t) { return {t.uls, t.ult, t.lrs, t.lrt}; }

bool sameTileLayout(const RDPTile& a, const RDPTile& b) {
    return a.fmt == b.fmt && a.siz == b.siz && a.stride == b.stride && a.masks == b.masks && a.maskt == b.maskt &&
           a.shifts == b.shifts && a.shiftt == b.shiftt && a.cms == b.cms && a.cmt == b.cmt;
}

// Blends scrolling tiles: a coordinate that keeps moving by the same step (modulo its mask) keeps
// its step, so a scroll that wraps does not jump back across the texture.
bool matchTile(const RDPTile& cur, const RDPTile& prev, TileInterpolation& t, const TileInterpolation* previousRecord) {
    if (previousRecord) t = *previousRecord;
    const float4 old = t.delta;
    const float4 c = tileCoordinates(cur), p = tileCoordinates(prev);
    const float4 raw = c - p;
    t.previousCoordinates = c - old;
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        const bool sAxis = (i & 1) == 0;
        const int32_t clamp = sAxis ? cur.cms : cur.cmt;
        const int32_t mask = sAxis ? cur.masks : cur.maskt;
        const bool predicted = clamp == 0 && wrappedRound(c[i], mask) == wrappedRound(p[i] + old[i], mask);
        if (!predicted && !(std::abs(raw[i]) >= 2.0f * float(mask))) t.delta[i] = raw[i];
        moved |= raw[i] != 0.0f;
    }
    t.valid = true;
    return moved;
}

class Matcher {
public:
    Matcher(FrameMap& map, const FrameMap& previous, std::span<Workload> workloads)
        : map_(map), previous_(previous), workloads_(workloads) {}

    // `currentKeys` and `previousKeys` are indexed like the groups: the current groups' keys are
    // made into the first, the previous groups' are read from the second where that map made them.
    void matchGroups(const std::vector<ProjectionGroup>& current, std::vector<GroupCallKeys>& currentKeys,
                     const std::vector<ProjectionGroup>& previous, const std::vector<GroupCallKeys>& previousKeys) {
        Scratch& s = scratch;
        s.groupCandidates.clear();
        for (uint32_t i = 0; i < current.size(); ++i)
            for (uint32_t j = 0; j < previous.size(); ++j) {
                const Projection& a = projection(current[i][0]);
                const Projection& b = projection(previous[j][0]);
                const DrawData& da = workload(current[i][0]).drawData;
                const DrawData& db = workload(previous[j][0]).drawData;
                const float score = matrixDistance(da.viewTransforms[a.transformsIndex], db.viewTransforms[b.transformsIndex]) +
                                    matrixDistance(da.projTransforms[a.transformsIndex], db.projTransforms[b.transformsIndex]);
                s.groupCandidates.push_back({i, j, score});
            }
        sortByScore(s.groupCandidates, s.sortSpare);
        s.currentGroupsUsed.assign(current.size(), false);
        s.previousGroupsUsed.assign(previous.size(), false);
        for (size_t k = 0; k < s.groupCandidates.size(); ++k) {
            const GroupCandidate c = scratch.groupCandidates[k];
            if (s.currentGroupsUsed[c.current] || s.previousGroupsUsed[c.previous]) continue;
            s.currentGroupsUsed[c.current] = s.previousGroupsUsed[c.previous] = true;
            const GroupCallKeys* kept = c.previous < previousKeys.size() && previousKeys[c.previous].made
                                            ? &previousKeys[c.previous]
                                            : nullptr;
            matchGroupPair(current[c.current], currentKeys[c.current], previous[c.previous], kept);
        }
    }

    bool tilesChanged = false, lookAtsChanged = false;

private:
    Workload& workload(const ProjectionReference& r) { return workloads_[r.workloadIndex]; }
    const Projection& projection(const ProjectionReference& r) {
        return workload(r).fbPairs[r.fbPairIndex].projections[r.projectionIndex];
    }
    const WorkloadInterpolation* previousStateOf(uint32_t p) const {
        if (!previous_.matched || p >= previous_.workloadInterpolations.size()) return nullptr;
        const WorkloadInterpolation& state = previous_.workloadInterpolations[p];
        return state.valid ? &state : nullptr;
    }

    void matchViewTransform(Workload& W, const Workload& P, WorkloadInterpolation& state,
                            const WorkloadInterpolation* previousState, uint32_t u, uint32_t previousIndex, bool& set) {
        TransformInterpolation& record = state.viewInterpolations[u];
        if (record.matched) return;
        const TransformGroup& g = groupOf(W, W.drawData.viewProjGroups, u);
        const TransformGroup& h = groupOf(P, P.drawData.viewProjGroups, previousIndex);
        if (g.id == NeverId || (g.id != AutomaticId && g.id != h.id)) {
            record.reset();
            record.matched = false;
            set = false;
            return;
        }
        // Automatically paired cameras blend element by element in every part.
        const bool automatic = g.id == AutomaticId;
        if (previousState) record.carryFrom(previousState->viewInterpolations[previousIndex]);
        const float4x4& pv = P.drawData.viewTransforms[previousIndex];
        const float4x4& cv = W.drawData.viewTransforms[u];
        record.updateTranslation(pv, cv, automatic ? 1 : g.posMode);
        record.updateRotation(pv, cv, automatic ? 1 : g.rotMode, automatic ? 1 : g.scaMode, automatic ? 1 : g.skewMode);
        record.storeCurrentDecomposition(cv, automatic ? false : g.decompose != 0);
        record.previousIndex = previousIndex;
        record.matched = true;
    }

    void matchGroupPair(const ProjectionGroup& current, GroupCallKeys& currentKeys, const ProjectionGroup& previous,
                        const GroupCallKeys* previousKeys) {
        if (current.empty() || previous.empty()) return;
        Scratch& s = scratch;
        const uint32_t w = current[0].workloadIndex, p = previous[0].workloadIndex;
        Workload& W = workloads_[w];
        const Workload& P = workloads_[p];
        WorkloadInterpolation& state = map_.workloadInterpolations[w];
        if (!state.valid) return;
        const WorkloadInterpolation* previousState = previousStateOf(p);

        currentKeys.calls.clear();
        bool set = false;
        uint32_t u = 0;
        for (uint32_t i = 0; i < current.size(); ++i) {
            const Projection& q = projection(current[i]);
            addDrawCallKeys(W, q, currentKeys.calls);
            if (!set && i < previous.size()) {
                u = q.transformsIndex;
                set = true;
                matchViewTransform(W, P, state, previousState, u, projection(previous[i]).transformsIndex, set);
            } else if (set) {
                state.viewInterpolations[q.transformsIndex] = state.viewInterpolations[u];
            }
        }
        currentKeys.made = true;
        if (!previousKeys) {
            s.previousCalls.clear();
            for (const ProjectionReference& r : previous) addDrawCallKeys(P, projection(r), s.previousCalls);
        }
        const std::vector<KeyedDrawCall>& previousCalls = previousKeys ? previousKeys->calls : s.previousCalls;
        s.worldPairs.clear();
        s.tilePairs.clear();
        s.lookAtPairs.clear();
        // Every current call meets the previous calls of its key; the pair sets are ordered by index
        // whatever order the calls are met in.
        s.previousIndex.build(previousCalls);
        for (const KeyedDrawCall& a : currentKeys.calls) {
            if (!canPair(a)) continue;
            s.previousIndex.forEach(a.key, [&](const KeyedDrawCall& b) { pairDrawCalls(W, P, a, b); });
        }
        sortUnique(s.worldPairs);
        sortUnique(s.tilePairs);
        sortUnique(s.lookAtPairs);

        const float4x4& cvp = W.drawData.viewProjTransforms[projection(current[0]).transformsIndex];
        const float4x4& pvp = P.drawData.viewProjTransforms[projection(previous[0]).transformsIndex];
        s.worldCandidates.clear();
        s.currentSummaries.begin(W.drawData.worldTransforms.size());
        s.previousSummaries.begin(P.drawData.worldTransforms.size());
        for (const auto& pair : s.worldPairs) {
            // Named copies: a lambda may not capture a structured binding on every compiler.
            const auto x = pair.first;
            const auto y = pair.second;
            const WorldSummary& cx = s.currentSummaries.get(
                x, [&] { return summarise(W.drawData.worldTransforms[x], cvp, false, nullptr); });
            const WorldSummary& py = s.previousSummaries.get(y, [&] {
                return summarise(P.drawData.worldTransforms[y], pvp, true,
                                 previousState ? &previousState->worldInterpolations[y] : nullptr);
            });
            const WorldScore score = scoreWorldPair(cx, py);
            if (score.valid)
                s.worldCandidates.push_back({x, y, finiteOrZero(score.screen) + finiteOrZero(score.world) +
                                                       finiteOrZero(score.axes)});
        }
        sortByScore(s.worldCandidates, s.sortSpare);
        for (const WorldCandidate& c : s.worldCandidates) {
            if (state.worldInterpolations[c.current].matched || state.previousWorldUsed[c.previous]) continue;
            pairWorld(W, P, state, previousState, s.changes[w], c.current, c.previous);
        }

        for (const auto& [x, y] : s.tilePairs) {
            if (state.tileInterpolations[x].valid || state.previousTilesUsed[y]) continue;
            const RDPTile& cur = W.drawData.rdpTiles[x];
            const RDPTile& prev = P.drawData.rdpTiles[y];
            if (!sameTileLayout(cur, prev)) continue;
            tilesChanged |= matchTile(cur, prev, state.tileInterpolations[x],
                                      previousState ? &previousState->tileInterpolations[y] : nullptr);
            state.previousTilesUsed[y] = true;
        }

        for (const auto& [x, y] : s.lookAtPairs) {
            if (state.lookAtInterpolations[x].valid || state.previousLookAtsUsed[y]) continue;
            LookAtInterpolation& l = state.lookAtInterpolations[x];
            if (previousState) l = previousState->lookAtInterpolations[y];
            const RSPLookAt& cur = W.drawData.rspLookAts[x];
            const RSPLookAt& prev = P.drawData.rspLookAts[y];
            l.valid = true;
            l.deltaX = float4(cur.x - prev.x, 0.0f);
            l.deltaY = float4(cur.y - prev.y, 0.0f);
            state.previousLookAtsUsed[y] = true;
            lookAtsChanged = true;
        }
    }

    void pairDrawCalls(const Workload& W, const Workload& P, const KeyedDrawCall& a, const KeyedDrawCall& b) {
        Scratch& s = scratch;
        const auto span = [](const KeyedDrawCall& c) {
            return c.minModelMatrix <= c.maxModelMatrix ? uint32_t(c.maxModelMatrix - c.minModelMatrix) + 1 : 0u;
        };
        if ((a.flags & OrderedFlag) && (b.flags & OrderedFlag) && span(a) == span(b)) {
            for (uint32_t k = 0; k < span(a); ++k) {
                const uint32_t x = a.minModelMatrix + k, y = b.minModelMatrix + k;
                const TransformGroup& gx = groupOf(W, W.drawData.worldGroups, x);
                const TransformGroup& gy = groupOf(P, P.drawData.worldGroups, y);
                if (gx.id == gy.id && ordersByDraw(gx)) s.worldPairs.push_back({x, y});
            }
        }
        if ((a.flags & TileFlag) && (b.flags & TileFlag) && a.tileCount == b.tileCount && a.tileCount != 0) {
            const bool exact = (a.flags & ExactTextureFlag) && (b.flags & ExactTextureFlag);
            for (uint32_t k = 0; k < a.tileCount; ++k) {
                const uint32_t x = a.tileStart + k, y = b.tileStart + k;
                if (exact && W.drawData.textureTiles[x].hash != P.drawData.textureTiles[y].hash) continue;
                s.tilePairs.push_back({x, y});
            }
        }
        if (a.lookAtSlot != UINT32_MAX && b.lookAtSlot != UINT32_MAX) s.lookAtPairs.push_back({a.lookAtSlot, b.lookAtSlot});
    }

    FrameMap& map_;
    const FrameMap& previous_;
    std::span<Workload> workloads_;
};

bool isSameProjectionGroup(std::span<const Workload> workloads, const ProjectionReference& a,
                           const ProjectionReference& b) {
    const Workload& wa = workloads[a.workloadIndex];
    const Workload& wb = workloads[b.workloadIndex];
    if (a.workloadIndex != b.workloadIndex || a.fbPairIndex != b.fbPairIndex) {
        const FramebufferPair& pa = wa.fbPairs[a.fbPairIndex];
        const FramebufferPair& pb = wb.fbPairs[b.fbPairIndex];
        const bool depthA = pa.depthCompare || pa.depthUpdate, depthB = pb.depthCompare || pb.depthUpdate;
        if (depthA && depthB && pa.depthAddress != pb.depthAddress) return false;
        if (pa.colorAddress != pb.colorAddress || pa.colorFmt != pb.colorFmt || pa.colorSiz != pb.colorSiz ||
            pa.colorWidth != pb.colorWidth)
            return false;
    }
    const uint32_t ta = referencedProjection(workloads, a).transformsIndex;
    const uint32_t tb = referencedProjection(workloads, b).transformsIndex;
    return matrixDistance(wa.drawData.viewTransforms[ta], wb.drawData.viewTransforms[tb]) <= 1e-6f &&
           matrixDistance(wa.drawData.projTransforms[ta], wb.drawData.projTransforms[tb]) <= 1e-6f;
}

void addProjection(std::span<const Workload> workloads, std::vector<ProjectionGroup>& groups,
                   std::vector<ProjectionGroup>& spare, const ProjectionReference& reference) {
    for (ProjectionGroup& group : groups) {
        if (isSameProjectionGroup(workloads, group[0], reference)) {
            group.push_back(reference);
            return;
        }
    }
    if (spare.empty()) {
        groups.push_back({reference});
        return;
    }
    groups.push_back(std::move(spare.back()));
    spare.pop_back();
    groups.back().push_back(reference);
}

// Empties `groups`, keeping each group's storage for the next frame's groups.
void spareGroupsOf(std::vector<ProjectionGroup>& groups, std::vector<ProjectionGroup>& spare) {
    for (ProjectionGroup& group : groups) {
        group.clear();
        spare.push_back(std::move(group));
    }
    groups.clear();
}

void resetState(WorkloadInterpolation& state) {
    state.viewInterpolations.clear();
    state.worldInterpolations.clear();
    state.tileInterpolations.clear();
    state.lookAtInterpolations.clear();
    state.previousWorldUsed.clear();
    state.previousTilesUsed.clear();
    state.previousLookAtsUsed.clear();
    state.previousWorkloadIndex = 0;
    state.valid = false;
}

} // namespace

const Projection& referencedProjection(std::span<const Workload> workloads, const ProjectionReference& r) {
    return workloads[r.workloadIndex].fbPairs[r.fbPairIndex].projections[r.projectionIndex];
}

void buildTransformIdMap(Workload& workload) {
    workload.transformIdMap.clear();
    workload.noGroupTransforms.clear();
    const DrawData& d = workload.drawData;
    for (uint32_t t = 0; t < d.worldTransforms.size(); ++t) {
        const TransformGroup& g = groupOf(workload, d.worldGroups, t);
        if (g.id == AutomaticId) continue;
        if (g.id == NeverId) {
            workload.noGroupTransforms.push_back(t);
            continue;
        }
        // Transforms ordered by draw pair through their draw calls instead.
        if (g.order != 0) continue;
        workload.transformIdMap.push_back({g.id, t});
    }
    // By identifier, transforms of one identifier in the order they were made.
    std::sort(workload.transformIdMap.begin(), workload.transformIdMap.end());
}

void FrameMap::prepare(std::span<Workload> workloads, std::span<const uint32_t> slots) {
    matched = false;
    spareGroupsOf(perspectiveGroups, spareGroups);
    spareGroupsOf(orthographicGroups, spareGroups);
    workloadIndices.assign(slots.begin(), slots.end());
    for (uint32_t slot : slots) {
        Workload& w = workloads[slot];
        // Built for every frame, matched or not: the next frame pairs its identifiers against this
        // one's, and the first frame after a start has nothing to match itself.
        buildTransformIdMap(w);
        for (uint32_t pair = 0; pair < w.fbPairCount; ++pair) {
            const FramebufferPair& P = w.fbPairs[pair];
            for (uint32_t q = 0; q < P.projectionCount; ++q) {
                const uint32_t kind = P.projections[q].kind;
                if (kind == Projection::Perspective) addProjection(workloads, perspectiveGroups, spareGroups, {slot, pair, q});
                else if (kind == Projection::Orthographic) addProjection(workloads, orthographicGroups, spareGroups, {slot, pair, q});
            }
        }
    }
    scene = PresetScene();
    for (const ProjectionGroup& group : perspectiveGroups)
        for (const ProjectionReference& r : group) {
            Workload& w = workloads[r.workloadIndex];
            if (w.presetLightsPlaced) continue;
            Projection& projection = w.fbPairs[r.fbPairIndex].projections[r.projectionIndex];
            for (const LightRecord& light : w.presetLights) projection.addLightRecord(light);
        }
    for (uint32_t slot : slots) workloads[slot].presetLightsPlaced = true;
    workloadInterpolations.resize(WorkloadRingSize);
    for (WorkloadInterpolation& state : workloadInterpolations) resetState(state);
    // Keys of the groups as they were; the groups are new, so none is made yet.
    const auto unmade = [](std::vector<GroupCallKeys>& keys, size_t groups) {
        if (keys.size() < groups) keys.resize(groups);
        for (GroupCallKeys& k : keys) k.made = false;
    };
    unmade(perspectiveCallKeys, perspectiveGroups.size());
    unmade(orthographicCallKeys, orthographicGroups.size());
}

void FrameMap::matchPrevious(RenderWorker* worker, std::span<Workload> workloads, const FrameMap& previous,
                             BufferUploadSink& uploader, bool& uploadsQueued, bool& tilesChanged,
                             bool& lookAtsChanged) {
    uploadsQueued = tilesChanged = lookAtsChanged = false;
    matched = true;
    Scratch& s = scratch;
    s.changes.assign(workloads.size(), 0);
    s.worldMatches.clear();

    const size_t count = std::min(workloadIndices.size(), previous.workloadIndices.size());
    for (size_t i = 0; i < count; ++i) {
        const uint32_t w = workloadIndices[i], p = previous.workloadIndices[i];
        Workload& W = workloads[w];
        const Workload& P = workloads[p];
        WorkloadInterpolation& state = workloadInterpolations[w];
        state.previousWorkloadIndex = p;
        state.valid = true;
        state.viewInterpolations.assign(W.drawData.viewProjTransforms.size(), {});
        state.worldInterpolations.assign(W.drawData.worldTransforms.size(), {});
        state.tileInterpolations.assign(W.drawData.rdpTiles.size(), {});
        state.lookAtInterpolations.assign(W.drawData.rspLookAts.size(), {});
        state.previousWorldUsed.assign(P.drawData.worldTransforms.size(), false);
        state.previousTilesUsed.assign(P.drawData.rdpTiles.size(), false);
        state.previousLookAtsUsed.assign(P.drawData.rspLookAts.size(), false);
        const WorkloadInterpolation* previousState =
            previous.matched && p < previous.workloadInterpolations.size() && previous.workloadInterpolations[p].valid
                ? &previous.workloadInterpolations[p]
                : nullptr;

        // Merge join: equal identifiers pair in the order they were inserted.
        auto a = W.transformIdMap.cbegin();
        auto b = P.transformIdMap.cbegin();
        while (a != W.transformIdMap.cend() && b != P.transformIdMap.cend()) {
            if (a->first == b->first) {
                pairWorld(W, P, state, previousState, s.changes[w], a->second, b->second);
                ++a;
                ++b;
            } else if (a->first < b->first) {
                ++a;
            } else {
                ++b;
            }
        }
        for (uint32_t t : W.noGroupTransforms) {
            TransformInterpolation& record = state.worldInterpolations[t];
            record.reset();
            record.previousIndex = 0;
            record.matched = false;
        }
    }

    Matcher matcher(*this, previous, workloads);
    matcher.matchGroups(perspectiveGroups, perspectiveCallKeys, previous.perspectiveGroups, previous.perspectiveCallKeys);
    matcher.matchGroups(orthographicGroups, orthographicCallKeys, previous.orthographicGroups,
                        previous.orthographicCallKeys);
    finishWorldMatches(s.worldMatches);
    tilesChanged = matcher.tilesChanged;
    lookAtsChanged = matcher.lookAtsChanged;

    s.requests.clear();
    bool anyChanges = false;
    for (uint32_t w = 0; w < s.changes.size(); ++w) {
        if (!s.changes[w]) continue;
        anyChanges = true;
        DrawData& d = workloads[w].drawData;
        const auto request = [&](const std::vector<float>& deltas, size_t slot) {
            s.requests.push_back({deltas.data(), 0, deltas.size(), sizeof(float), strata::RenderBufferFlag::FORMATTED,
                                  {uint32_t(strata::RenderFormat::R32_FLOAT)}, &workloads[w].drawBuffers[slot]});
        };
        if (s.changes[w] & PositionsChanged) request(d.velocities, InterpolationSlots::PositionDeltas);
        if (s.changes[w] & TexcoordsChanged) request(d.texcoordVelocities, InterpolationSlots::TexcoordDeltas);
    }
    if (anyChanges) {
        uploader.queueUploads(worker, s.requests);
        uploadsQueued = true;
    }
}

bool FrameMap::usesFreeCamera(std::span<const Workload> workloads) const {
    for (uint32_t slot : workloadIndices)
        if (workloads[slot].cameraOverride.enabled) return true;
    return false;
}

void FrameMaps::begin(std::span<Workload> workloads, uint32_t slot, bool paused) {
    const std::vector<uint32_t>& listed = current().workloadIndices;
    if (!(paused && (listed.empty() || listed[0] == slot))) currentIndex ^= 1;
    const uint32_t slots[1] = {slot};
    current().prepare(workloads, slots);
}

} // namespace Tessera
