#pragma once
// Counts this test program's heap allocations between begin() and end().
namespace counting_allocator {
void begin();
/// The blocks allocated since begin().
long long end();
}  // namespace counting_allocator
