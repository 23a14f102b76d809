#pragma once

#include <functional>

// Runs step(0) .. step(count - 1) on up to `threads` threads at once (the caller's among them;
// in turn for one thread or one step), taking no new index once a step returned false. Returns
// when every step begun has ended. The steps must not touch what another step touches.
void ForEachAtOnce(int count, unsigned threads, const std::function<bool(int)>& step);
