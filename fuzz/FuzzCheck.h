#pragma once
// What the reader targets report when a property fails: the check and, where it helps, the text it failed
// on, then abort, so that libFuzzer keeps the input and the replay test fails.

#include <cstdio>
#include <cstdlib>
#include <string_view>

// Writes "TARGET: WHAT DETAIL" to the error stream and aborts.
[[noreturn]] inline void FuzzFail(const char *target, const char *what, std::string_view detail = {})
{
    std::fprintf(stderr, "%s: %s %.*s\n", target, what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// Fails with the condition's text unless it holds.
#define FUZZ_CHECK(target, condition)                                                                          \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            FuzzFail(target, "check failed:", #condition);                                                     \
    } while (false)
