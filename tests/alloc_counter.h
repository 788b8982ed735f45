#pragma once
// Counts heap allocations through this test program's global operator new,
// for tests that a per-frame path allocates nothing once warm. Include it in
// one file of a test program only. Not under AddressSanitizer, which owns
// operator new there: ALLOC_COUNTER is defined when counting is available.
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__)
#define ALLOC_COUNTER 1
namespace alloc_counter {
inline bool counting = false;
inline int allocations = 0;
}  // namespace alloc_counter

void* operator new(std::size_t n) {
  if (alloc_counter::counting) ++alloc_counter::allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that these pair with the operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
