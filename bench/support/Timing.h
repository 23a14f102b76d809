#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

// How the benchmarks time a piece of work: milliseconds of one run, and the median of several.
namespace bench {

template <class F>
double TimeMs(F&& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class F>
double MedianMs(int rounds, F&& run)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
        times.push_back(TimeMs(run));
    return Median(std::move(times));
}

} // namespace bench
