/*
 * Replaces the program's global new and delete with versions over malloc and free. The forms of
 * new defined here go through counted(), which adds one while the flag is set, whichever thread
 * calls; begin() and end() switch that flag.
 */
#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};
void* counted(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-size request asks for one byte, since malloc(0) may return null while new must return a
  // real pointer.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
// The library's temporary buffers (a stable sort's) take these and give back through plain delete.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace counting_allocator {
void begin() {
  // Cleared before the flag goes up, so no allocation counted in the new span is wiped.
  g_allocations = 0;
  g_counting = true;
}
long long end() {
  g_counting = false;
  return g_allocations.load();
}
}  // namespace counting_allocator
