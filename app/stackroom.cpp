#include "app/stackroom.h"

#include <sys/resource.h>
#if defined(__GLIBC__)
#include <pthread.h>
#endif

namespace ichi {

std::uintptr_t stackTop() {
#if defined(__GLIBC__)
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* addr = nullptr;
  std::size_t size = 0;
  const bool ok = pthread_attr_getstack(&attr, &addr, &size) == 0;
  pthread_attr_destroy(&attr);
  return ok ? reinterpret_cast<std::uintptr_t>(addr) + size : 0;
#else
  return 0;
#endif
}

bool stackHasRoom(std::uintptr_t top, std::size_t reserve) {
  if (top == 0) return true;
  rlimit lim{};
  if (getrlimit(RLIMIT_STACK, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return true;
  // The frame address, not a local's: with AddressSanitizer's fake stacks a
  // local may live on the heap.
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (here >= top) return true;
  const std::uintptr_t used = top - here;
  return used < lim.rlim_cur && lim.rlim_cur - used >= reserve;
}

}  // namespace ichi
