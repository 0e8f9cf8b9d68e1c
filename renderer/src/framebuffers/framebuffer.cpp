/*
 * Moves a framebuffer's pixels between RDRAM, a CPU staging buffer and the GPU copies in
 * `storage`. On the way up, rows are clipped to what the source holds, byte-reversed word by word
 * into `pixelCopy` and uploaded into a change entry, which the pool lends out and takes back. On
 * the way down, copyTargetToStorage records a conversion and writeBackToRdram later fetches its
 * result, so both have to be called in the same order, with the recorded work finished in between.
 * Snapshots are a second source: copies of RAM tagged with a pair index.
 */
#include "tessera/framebuffers/framebuffer.hpp"
#include "tessera/targets/render_target.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef __x86_64__
#include <tmmintrin.h>
#endif

namespace Tessera {

namespace {

#ifdef __x86_64__
// One byte shuffle reverses four words; every x86-64 processor since 2006 has it.
__attribute__((target("ssse3"))) size_t reverseWordBytesSsse3(uint8_t* destination, const uint8_t* source,
                                                                size_t words) {
    // setr lists the lowest byte first, so bytes 00 01 02 03 of a word come out as 03 02 01 00.
    const __m128i order = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    size_t i = 0;
    for (; i + 8 <= words; i += 8) {
        // Both halves are loaded before either is stored, which lets destination and source be the
        // same buffer, as writeBackToRdram needs.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4 + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i * 4), _mm_shuffle_epi8(a, order));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i * 4 + 16), _mm_shuffle_epi8(b, order));
    }
    // The caller finishes the remaining zero to seven words from this index.
    return i;
}

// Guards the call of the SSSE3 routine, whose shuffle is an illegal instruction on a processor
// without it. The answer is worked out once.
bool hasSsse3() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}
#endif

} // namespace

// Works in place as well as between separate buffers. Up to three bytes after the last whole word
// are left unwritten, which is why convertForUpload clears from a word boundary.
void reverseWordBytes(uint8_t* destination, const uint8_t* source, size_t bytes) {
    const size_t words = bytes / 4;
    size_t i = 0;
#ifdef __x86_64__
    if (hasSsse3()) i = reverseWordBytesSsse3(destination, source, words);
#endif
    for (; i < words; ++i) {
        uint32_t word;
        std::memcpy(&word, source + i * 4, 4);
        word = __builtin_bswap32(word);
        std::memcpy(destination + i * 4, &word, 4);
    }
}

Framebuffer::Framebuffer() : operationKeys(1) { operationKeys.max_load_factor(1.0f); }

void Framebuffer::clearUsage() {
    lastUsage = 0;
    drawnRect.reset();
}

void Framebuffer::clearChangeFlags() {
    widthChanged = false;
    sizChanged = false;
    overlapped = false;
}

void Framebuffer::addDitherCounts(const std::array<uint32_t, 4>& counts) {
    for (size_t i = 0; i < 4; ++i) ditherCounts[i] += counts[i];
}

// A tie goes to the lower index: counts of 3, 7, 7 and 1 give 1, and no counts at all give 0.
uint32_t Framebuffer::ditherMode() const {
    uint32_t best = 0;
    for (uint32_t i = 1; i < 4; ++i)
        if (ditherCounts[i] > ditherCounts[best]) best = i;
    return best;
}

// One flag covers every kind of clipping, so a framebuffer reports only its first.
void Framebuffer::warnClipped(const char* what) {
    if (clipWarned_) return;
    clipWarned_ = true;
    std::fprintf(stderr, "Framebuffer at 0x%08X: %s reaches past the end of RDRAM and was clipped.\n", address, what);
}

// With 640 bytes a row and 1000 available, 240 rows become 2. A row size of zero returns at the
// first test, before the division.
uint32_t Framebuffer::clipRows(size_t available, uint32_t rows, const char* what) {
    const uint32_t rb = rowBytes(width);
    if (size_t(rows) * rb <= available) return rows;
    warnClipped(what);
    // The last row the source reaches may be partial; its missing bytes become zero.
    return uint32_t((available + rb - 1) / rb);
}

void Framebuffer::convertForUpload(const uint8_t* source, size_t available, uint32_t rows) {
    const size_t bytes = size_t(rows) * rowBytes(width);
    if (pixelCopy.size() < bytes) pixelCopy.resize(bytes);
    // If 10 of 12 bytes are available, two words are reversed and the fill below starts at byte 8.
    const size_t copied = std::min(bytes, available);
    if (copied) reverseWordBytes(pixelCopy.data(), source, copied);
    // Bytes the source does not hold reach the GPU as zero rather than as an earlier image.
    std::fill(pixelCopy.begin() + ptrdiff_t(copied & ~size_t(3)), pixelCopy.begin() + ptrdiff_t(bytes), 0);
}

// Returns the count from storage.upload: pixels that differ, or the whole image when nothing is
// compared. An address outside RDRAM has no available bytes, so no rows remain and nothing is
// uploaded.
uint32_t Framebuffer::uploadPixels(RenderWorker* worker, FramebufferChange* change, const RdramView& rdram,
                                   uint32_t rows, uint32_t fmt, bool noCompare, const ShaderLibrary* shaderLibrary) {
    const size_t available = address < rdram.size ? rdram.size - address : 0;
    rows = clipRows(available, rows, "an upload");
    convertForUpload(available ? rdram.bytes + address : nullptr, available, rows);
    return storage.upload(worker, change, width, rows, siz, fmt, pixelCopy.data(), noCompare, shaderLibrary);
}

// Clipping comes first so the pool is asked for the size that will really be uploaded. A source
// without bytes leaves zero rows, for which acquire returns null; `changed` is then not written.
FramebufferChange* Framebuffer::uploadToChange(RenderWorker* worker, FramebufferChangePool& pool, uint32_t usage,
                                               uint32_t fmt, const uint8_t* source, size_t available, uint32_t rows,
                                               bool highPrecision, bool noCompare,
                                               const ShaderLibrary* shaderLibrary, uint32_t* changed) {
    rows = clipRows(available, rows, "a copy of its pixels");
    FramebufferChange* change = pool.acquire(worker, usage == 2, width, rows, highPrecision);
    if (!change) return nullptr;
    convertForUpload(source, available, rows);
    const uint32_t count = storage.upload(worker, change, width, rows, siz, fmt, pixelCopy.data(), noCompare,
                                          shaderLibrary);
    if (changed) *changed = count;
    change->rows = rows;
    return change;
}

FramebufferChange* Framebuffer::uploadSnapshotRows(RenderWorker* worker, const RamSnapshotStore& snapshots,
                                                   FramebufferChangePool& pool, uint32_t usage, uint32_t fmt,
                                                   uint32_t pairIndex, uint32_t firstRow, uint32_t rowCount,
                                                   bool highPrecision, const ShaderLibrary* shaderLibrary) {
    // The snapshot has to start exactly at the first row's address; one that merely covers the row
    // is not found.
    const RamSnapshotStore::Entry* entry = snapshots.lookup(address + firstRow * rowBytes(width), pairIndex);
    if (!entry) return nullptr;
    return uploadToChange(worker, pool, usage, fmt, snapshots.bytesOf(*entry), entry->size, rowCount, highPrecision,
                          true, shaderLibrary);
}

void Framebuffer::copyTargetToStorage(RenderWorker* worker, RenderTarget* target, uint32_t firstRow, uint32_t endRow,
                                      uint32_t fmt, uint32_t ditherRandomSeed, const ShaderLibrary* shaderLibrary) {
    storage.copyFromTarget(worker, target, width, firstRow, endRow, siz, fmt, ditherMode(), ditherRandomSeed,
                           shaderLibrary);
}

bool Framebuffer::writeBackToRdram(const RdramView& rdram, uint32_t imageWidth, uint32_t firstRow, uint32_t endRow) {
    const uint32_t rb = rowBytes(imageWidth);
    // 64-bit arithmetic keeps the end of the image from wrapping near the top of the 32-bit
    // address range.
    const uint64_t start = uint64_t(address) + uint64_t(rb) * firstRow;
    uint64_t n = endRow > firstRow ? uint64_t(rb) * (endRow - firstRow) : 0;
    const uint64_t available = start < rdram.size ? rdram.size - start : 0;
    if (n > available) {
        warnClipped("a write-back");
        n = available;
    }
    // A start outside RDRAM leaves n at zero, so the fallback pointer is not written through.
    uint8_t* d = rdram.bytes + (start < rdram.size ? start : 0);
    if (n >= 4) {
        if (!storage.readback(firstRow, endRow, imageWidth, siz, d, size_t(n))) return false;
        reverseWordBytes(d, d, size_t(n));
        return true;
    }
    // Less than a word: only the image's bytes of the word change.
    uint8_t copied[4] = {};
    // Called even for zero bytes, because each call takes one queued conversion; skipping it would
    // hand this result to the next write-back.
    if (!storage.readback(firstRow, endRow, imageWidth, siz, copied, size_t(n))) return false;
    if (n == 0 || available < 4) return true;
    // Bytes within an RDRAM word are held in reverse, so a two-byte image lands in d[3] and d[2].
    // That reaches the end of the word, hence the check for four available bytes.
    for (uint64_t i = 0; i < n; ++i) d[i ^ 3] = copied[i];
    return true;
}

void RamSnapshotStore::append(uint32_t pairIndex, uint32_t address, const uint8_t* bytes, uint32_t size) {
    const size_t needed = size_t(usedBytes) + size;
    // Growing to half again the need (3000 bytes give 4500) spares most appends a reallocation.
    // Entries store offsets because a resize can move the bytes.
    if (buffer.size() < needed) buffer.resize(needed + needed / 2);
    // An empty snapshot still gets its entry; with nothing stored yet the buffer has no storage.
    if (size != 0) std::memcpy(buffer.data() + usedBytes, bytes, size);
    entries.push_back({pairIndex, address, usedBytes, size});
    usedBytes += size;
}

// Searches newest first. With snapshots of one address appended for pairs 2 and then 5, pair 4
// finds the first, pair 5 the second and pair 1 none.
const RamSnapshotStore::Entry* RamSnapshotStore::lookup(uint32_t address, uint32_t pairIndex) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->address == address && it->pairIndex <= pairIndex) return &*it;
    return nullptr;
}

// The buffer keeps its size for the next round of snapshots.
void RamSnapshotStore::clear() {
    usedBytes = 0;
    entries.clear();
}

// Textures and descriptor sets stay with their entries for acquire to hand out again, so users
// have to be done with their changes by now.
void FramebufferChangePool::releaseAll() {
    for (auto& [id, entry] : entries) entry.inUse = false;
}

FramebufferChange* FramebufferChangePool::acquire(RenderWorker* worker, bool isDepth, uint32_t width, uint32_t height,
                                                  bool highPrecision) {
    // Sizes round up to multiples of 32 so that similar images can share an entry: 320 stays 320
    // and 321 becomes 352. Zero wraps around to 0 here and is turned away below.
    const uint32_t w = ((width - 1) & ~31u) + 32;
    const uint32_t h = ((height - 1) & ~31u) + 32;
    // An empty image never reaches texture creation.
    if (width == 0 || height == 0) return nullptr;
    for (auto& [id, entry] : entries) {
        if (!entry.inUse && entry.isDepth == uint32_t(isDepth) && entry.width == w && entry.height == h) {
            entry.inUse = true;
            // The previous user's texels remain; uploadToChange sets `rows` again once its own are
            // uploaded.
            entry.rows = 0;
            return &entry;
        }
    }
    strata::RenderTextureDesc desc =
        describeTexture2D(w, h, isDepth ? strata::RenderFormat::R32_FLOAT : RenderTarget::colorBufferFormat(highPrecision),
                          strata::RenderTextureFlag::UNORDERED_ACCESS);
    auto pixels = worker->device->createTexture(desc);
    desc.format = strata::RenderFormat::R8_UINT;
    auto mask = pixels ? worker->device->createTexture(desc) : nullptr;
    // Both textures exist before an id is taken, so a failed creation leaves no partial entry in
    // the map.
    if (!pixels || !mask) return nullptr;

    const uint64_t id = nextId++;
    FramebufferChange& entry = entries[id];
    entry.id = id;
    entry.isDepth = isDepth;
    entry.width = w;
    entry.height = h;
    entry.pixels = std::move(pixels);
    entry.mask = std::move(mask);
    entry.inUse = true;
    entry.sampleSet = std::make_unique<FramebufferChangeDrawSet>(worker->device);
    strata::RenderDescriptorSet* sample = entry.sampleSet->descriptorSet.get();
    // The same pixels fill the color and the depth slot, so one kind of set serves both.
    // SHADER_READ is the layout an upload leaves the textures in, GENERAL the one it writes them
    // in.
    sample->setTexture(entry.sampleSet->colorTexture, entry.pixels.get(), strata::RenderTextureLayout::SHADER_READ);
    sample->setTexture(entry.sampleSet->depthTexture, entry.pixels.get(), strata::RenderTextureLayout::SHADER_READ);
    sample->setTexture(entry.sampleSet->booleanTexture, entry.mask.get(), strata::RenderTextureLayout::SHADER_READ);
    entry.computeSet = std::make_unique<FramebufferChangeOutputSet>(worker->device);
    strata::RenderDescriptorSet* compute = entry.computeSet->descriptorSet.get();
    compute->setTexture(entry.computeSet->outputs[0], entry.pixels.get(), strata::RenderTextureLayout::GENERAL);
    compute->setTexture(entry.computeSet->outputs[1], entry.pixels.get(), strata::RenderTextureLayout::GENERAL);
    compute->setTexture(entry.computeSet->outputs[2], entry.mask.get(), strata::RenderTextureLayout::GENERAL);
    return &entry;
}

// Released entries are still found, since releasing only clears their flag.
FramebufferChange* FramebufferChangePool::find(uint64_t id) {
    const auto found = entries.find(id);
    return found == entries.end() ? nullptr : &found->second;
}

void FramebufferChangePool::release(uint64_t id) {
    if (FramebufferChange* entry = find(id)) entry->inUse = false;
}

} // namespace Tessera
