// System calls that a signal cut short: a handled signal (a quit request,
// say) makes a read, a write or a wait for a lock fail with EINTR, though
// nothing went wrong; such a call is made again.
#pragma once

#include <cerrno>

// Makes `call` (a lambda around one read, write, flock...) until it returns
// anything but a failure with EINTR, and returns that; errno is the call's.
template <typename Call>
auto platform_uninterrupted(Call call) -> decltype(call()) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}
