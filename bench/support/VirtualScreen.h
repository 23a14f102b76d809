#pragma once

// A private X server for the figures that depend on a real display: the benchmark starts
// Xvfb on a free display, runs a second copy of itself there on the xcb platform, and stops
// the server when that copy ends. Offscreen figures miss what a real window system costs (the
// backing store's flushes, the X round trips of every repaint).

namespace bench {

// True in the copy that runs on the virtual screen (its command line holds `flag`).
bool OnVirtualScreen(int argc, char** argv, const char* flag);

// Runs this program again with `flag` appended, on a fresh Xvfb screen of 1280×1024, and
// waits for it. Returns its exit status, or -1 (after saying why on stderr) when Xvfb is
// missing or does not start: the benchmark then prints its offscreen figures only.
int RunOnVirtualScreen(int argc, char** argv, const char* flag);

} // namespace bench
