/*
 * Keeps a pointer, a count and a capacity, and sends every growth through reallocate, which moves
 * the elements to a new block and frees the old one. Pointers, references and iterators taken
 * earlier are invalid after that. Removing elements only lowers the count, so the block is held
 * until the next growth or the destructor. Element access checks no bounds: the index must be
 * below size(), and front, back and pop_back need a non-empty array.
 */
#pragma once
// Growable array of trivially copyable elements on the system allocator. Storage is reused from
// frame to frame and never constructed or destroyed element by element; the block's start sits in
// the eight bytes before the first element so that any alignment can be freed again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Gizmo {

template <typename T, std::size_t Align = alignof(T)>
class Array {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied bitwise");
    static_assert(Align == 1 || Align == 2 || Align == 4 || Align == 8, "alignment up to 8");

public:
    Array() = default;
    // Two arrays sharing one block would both free it, so copying is ruled out; swap exchanges
    // contents instead.
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { release(); }

    void push_back(const T& value) {
        // The value may live in this array: copy it before the storage moves.
        T copy = value;
        *push_back() = copy;
    }
    // Returns the new slot without initializing it; the caller must write it before reading, as it
    // may hold bytes of an earlier element.
    T* push_back() {
        if (count_ == capacity_) grow();
        return data_ + count_++;
    }
    void pop_back() { --count_; }

    void append(const T* values, std::uint32_t n) {
        if (n == 0) return;
        std::uint32_t needed = count_ + n;
        if (capacity_ < needed) {
            // The values may be this array's own elements, which move with the storage.
            auto from = reinterpret_cast<std::uintptr_t>(values);
            auto first = reinterpret_cast<std::uintptr_t>(data_);
            bool own = data_ != nullptr && from >= first && from < first + sizeof(T) * count_;
            // Grows to exactly the needed count, with a minimum of 8, not by half as grow does.
            reallocate(needed < 8 ? 8 : needed);
            // The old address is turned into an index: with 4-byte elements, 12 bytes past the
            // start is element 3 of the new block.
            if (own) values = data_ + (from - first) / sizeof(T);
        }
        std::memcpy(static_cast<void*>(data_ + count_), values, sizeof(T) * n);
        count_ = needed;
    }
    template <std::size_t A>
    void append(const Array<T, A>& other) { append(other.data(), other.size()); }

    void reserve(std::uint32_t n) {
        if (n < 8) n = 8;
        if (capacity_ < n) reallocate(n);
    }
    // Elements added here are left uninitialized; the overload with fill sets them.
    void resize(std::uint32_t n) {
        reserve(n);
        count_ = n;
    }
    void resize(std::uint32_t n, const T& fill) {
        // fill may refer to an element of this array, which reserve can move.
        T copy = fill;
        reserve(n);
        for (std::uint32_t i = count_; i < n; ++i) data_[i] = copy;
        count_ = n;
    }
    void clear() { count_ = 0; }
    void swap(Array& other) {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
    }

    std::uint32_t size() const { return count_; }
    std::uint32_t capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }

    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    const T* begin() const { return data_; }
    T* end() { return data_ + count_; }
    const T* end() const { return data_ + count_; }
    T& front() { return *data_; }
    const T& front() const { return *data_; }
    T& back() { return data_[count_ - 1]; }
    const T& back() const { return data_[count_ - 1]; }
    T& operator[](std::uint32_t i) { return data_[i]; }
    const T& operator[](std::uint32_t i) const { return data_[i]; }

private:
    void grow() {
        // Growing by half gives capacities 8, 12, 18, 27 when elements are pushed one by one.
        std::uint32_t next = count_ + count_ / 2;
        reallocate(next <= 8 ? 8 : next);
    }
    void reallocate(std::uint32_t capacity) {
        void* block = std::malloc(std::size_t(capacity) * sizeof(T) + 8 + Align - 1);
        if (block == nullptr) std::abort();
        std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
        // Rounds up past room for the stored pointer. With Align 8 and a block at 0x1004, the
        // first element lands at 0x1010 and the pointer at 0x1008.
        std::uintptr_t first = (start + 8 + Align - 1) & ~std::uintptr_t(Align - 1);
        T* data = reinterpret_cast<T*>(first);
        // memcpy is used because this position need not be aligned for a pointer when Align is
        // small.
        std::memcpy(reinterpret_cast<unsigned char*>(data) - 8, &block, sizeof block);
        // The copy must come before release, which frees the source. An empty array may have no
        // storage yet, hence the check.
        if (count_ != 0) std::memcpy(static_cast<void*>(data), data_, sizeof(T) * count_);
        release();
        data_ = data;
        capacity_ = capacity;
    }
    // Leaves count_ untouched, as reallocate keeps the count across the move.
    void release() {
        if (data_ == nullptr) return;
        void* block;
        std::memcpy(&block, reinterpret_cast<unsigned char*>(data_) - 8, sizeof block);
        std::free(block);
        data_ = nullptr;
    }

    // Null until the first growth; count_ never exceeds capacity_ while elements are added through
    // the methods above.
    T* data_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
};

}  // namespace Gizmo
