#pragma once
// The one place that includes the coroutine support: Emscripten's libc++ 13 still ships it as
// <experimental/coroutine> in std::experimental.
#if __has_include(<coroutine>) && !defined(SK_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace sk::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace sk::coro
#else
#include <experimental/coroutine>
namespace sk::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace sk::coro
#endif
