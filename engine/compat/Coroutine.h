#pragma once
// <coroutine>, or the coroutine TS's <experimental/coroutine> where the standard library has
// only that (the browser build's libc++ 14). The compiler accepts either for co_await; the
// names the engine uses are made visible in std so one spelling serves both.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
