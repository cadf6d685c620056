// The C++ runtime, cut down for the page's module.
//
// Failure paths: allocation failure and library assertions stop the module at
// once (a trap) instead of writing to a standard error stream that a page
// does not have, which keeps the C library's stdio out of the module.
//
// Allocation: the module only ever holds a few short texts, and none between
// two events, so blocks come from one arena that starts over whenever the
// last live block is freed. It replaces a general allocator of several KB.
#include <__verbose_abort>
#include <cstddef>
#include <cstdint>
#include <new>

void std::__libcpp_verbose_abort(const char*, ...) {
    __builtin_trap();
}

namespace {

constexpr std::size_t kWasmPage = 65536;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

extern "C" unsigned char __heap_base;

std::uintptr_t next = 0;
std::uintptr_t end = 0;
std::size_t liveBlocks = 0;

void* allocate(std::size_t size) {
    if (liveBlocks == 0 || next == 0) {
        next = reinterpret_cast<std::uintptr_t>(&__heap_base);
        end = __builtin_wasm_memory_size(0) * kWasmPage;
    }
    next = (next + kAlignment - 1) & ~(kAlignment - 1);
    if (size > end - next) {
        const std::size_t pages = (size - (end - next) + kWasmPage - 1) / kWasmPage;
        if (__builtin_wasm_memory_grow(0, pages) == static_cast<std::size_t>(-1))
            __builtin_trap();
        end += pages * kWasmPage;
    }
    void* block = reinterpret_cast<void*>(next);
    next += size;
    ++liveBlocks;
    return block;
}

void release(void* block) {
    if (block != nullptr && liveBlocks > 0)
        --liveBlocks;
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
