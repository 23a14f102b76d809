// Load benchmark: this system's XML document model against pugixml, libxml2 and expat.
//
// Usage: bench_xml_load              runs everything and prints the figures
//        bench_xml_load --once LOADER FILE
//                                     loads FILE once with LOADER in this fresh process and prints
//                                     "NANOSECONDS MINOR_FAULTS" (used by the full run)
//
// Two figures per document and library: "steady", the median of repeated loads in one process,
// and "first", the median over fresh processes of the one load each makes. Page faults are dear
// on virtual machines, so the two can differ a lot. Throughput is input bytes per second
// (1 MB = 10^6 bytes); the time is that of the load only, not of freeing the tree.

#include "documents.h"
#include "loaders.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSteadySeconds = 1.0; // time spent on repeated loads per document and library
constexpr int kSteadyRounds = 10;       // in which the libraries take turns
constexpr int kSteadyMaxRuns = 400;     // loads per round at most
constexpr int kFreshRuns = 7;          // fresh processes per document and library
constexpr int kWalkRuns = 3;           // loads with a walk through every node, per document and library

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(fs::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void WriteFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::unique_ptr<Loader> LoaderNamed(std::string_view name)
{
    for (auto &loader : MakeLoaders())
        if (loader->Name() == name)
            return std::move(loader);
    throw std::invalid_argument("no loader named " + std::string(name));
}

// The child's side of a first-load figure.
int RunOnce(std::string_view loaderName, const fs::path &file)
{
    const std::string bytes = ReadFile(file);
    const auto loader = LoaderNamed(loaderName);
    const long faultsBefore = MinorFaults();
    const auto start = Clock::now();
    loader->Load(bytes);
    const auto stop = Clock::now();
    const long faults = MinorFaults() - faultsBefore;
    std::printf("%lld %ld\n", static_cast<long long>(std::chrono::nanoseconds(stop - start).count()), faults);
    return 0;
}

struct OnceResult {
    double seconds = 0;
    long faults = 0;
};

// Starts this program with --once and reads what it prints.
OnceResult SpawnOnce(const fs::path &self, std::string_view loaderName, const fs::path &file)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::string selfArg = self.string(), flag = "--once", loaderArg(loaderName), fileArg = file.string();
    char *argv[] = {selfArg.data(), flag.data(), loaderArg.data(), fileArg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, selfArg.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("posix_spawn failed");
    }
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long ns = 0;
    OnceResult result;
    std::istringstream line(out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(line >> ns >> result.faults))
        throw std::runtime_error("the fresh process for " + std::string(loaderName) + " failed");
    result.seconds = static_cast<double>(ns) * 1e-9;
    return result;
}

// Repeated loads of one library, gathered over several rounds.
struct SteadyRuns {
    std::vector<double> times;
    long faults = 0;
};

// Loads the bytes again and again for about the given time (at least once), adding to Runs.
void RunRound(Loader &loader, const std::string &bytes, double seconds, SteadyRuns &runs)
{
    const long faultsBefore = MinorFaults();
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int count = 0;
    do {
        const auto start = Clock::now();
        loader.Load(bytes);
        runs.times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        loader.Clear();
        ++count;
    } while (Clock::now() < end && count < kSteadyMaxRuns);
    runs.faults += MinorFaults() - faultsBefore;
}

void PrintFigures(const std::string &doc, const std::string &mode, std::size_t bytes,
                  const std::vector<std::unique_ptr<Loader>> &loaders, const std::vector<double> &seconds)
{
    for (std::size_t i = 0; i < loaders.size(); ++i)
        std::printf("bench xml_load.%s.%s.%s %.1f MB/s\n", doc.c_str(), std::string(loaders[i]->Name()).c_str(),
                    mode.c_str(), static_cast<double>(bytes) / seconds[i] / 1e6);
    for (std::size_t i = 1; i < loaders.size(); ++i)
        std::printf("ratio xml_load.%s.%s.%s %.2f\n", doc.c_str(), std::string(loaders[i]->Name()).c_str(),
                    mode.c_str(), seconds[i] / seconds[0]);
    std::fflush(stdout);
}

fs::path SelfPath(const char *argv0)
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::absolute(argv0) : self;
}

int RunAll(const fs::path &self)
{
    const auto loaders = MakeLoaders();
    const std::vector<BenchDocument> docs = MakeDocuments();
    const fs::path folder = fs::temp_directory_path() / ("ksalta_bench_xml_load_" + std::to_string(getpid()));
    fs::create_directories(folder);
    struct RemoveFolder {
        fs::path path;
        ~RemoveFolder() { std::error_code ec; fs::remove_all(path, ec); }
    } cleanup{folder};

    int status = 0;
    for (const BenchDocument &doc : docs) {
        const fs::path file = folder / (doc.name + ".xml");
        WriteFile(file, doc.bytes);

        // Every library must see the same elements and attributes, or the figures compare nothing.
        loaders[0]->Load(doc.bytes);
        const TreeCounts expected = loaders[0]->Count();
        loaders[0]->Clear();
        std::printf("# %s: %.2f MB, %zu elements, %zu attributes\n", doc.name.c_str(),
                    static_cast<double>(doc.bytes.size()) / 1e6, expected.elements, expected.attributes);
        for (std::size_t i = 1; i < loaders.size(); ++i) {
            loaders[i]->Load(doc.bytes);
            const TreeCounts counts = loaders[i]->Count();
            loaders[i]->Clear();
            if (counts.elements != expected.elements || counts.attributes != expected.attributes) {
                std::printf("# %s read %s differently: %zu elements, %zu attributes\n",
                            std::string(loaders[i]->Name()).c_str(), doc.name.c_str(), counts.elements,
                            counts.attributes);
                status = 1;
            }
        }

        // Rounds in turn, as for the fresh processes below; the first load of each warms code and allocator.
        std::vector<SteadyRuns> runs(loaders.size());
        for (const auto &loader : loaders) {
            loader->Load(doc.bytes);
            loader->Clear();
        }
        for (int round = 0; round < kSteadyRounds; ++round)
            for (std::size_t i = 0; i < loaders.size(); ++i)
                RunRound(*loaders[i], doc.bytes, kSteadySeconds / kSteadyRounds, runs[i]);
        std::vector<double> steady;
        for (std::size_t i = 0; i < loaders.size(); ++i) {
            steady.push_back(Median(runs[i].times));
            std::printf("# %s repeated loads of %s: %zu loads, %.0f minor page faults a load\n",
                        std::string(loaders[i]->Name()).c_str(), doc.name.c_str(), runs[i].times.size(),
                        static_cast<double>(runs[i].faults) / static_cast<double>(runs[i].times.size()));
        }
        PrintFigures(doc.name, "steady", doc.bytes.size(), loaders, steady);

        // This system's document keeps attributes and lone texts compact until they are asked for as
        // nodes; a walk through every node makes them all. Noted for comparison, not a figure.
        for (const auto &loader : loaders) {
            std::vector<double> times;
            for (int run = 0; run < kWalkRuns; ++run) {
                const auto start = Clock::now();
                loader->Load(doc.bytes);
                loader->Count();
                times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
                loader->Clear();
            }
            std::printf("# %s load and walk through every node of %s: %.1f MB/s\n",
                        std::string(loader->Name()).c_str(), doc.name.c_str(),
                        static_cast<double>(doc.bytes.size()) / Median(times) / 1e6);
        }

        // Round-robin over the libraries, so that a slow spell of the machine hits them all alike.
        std::vector<std::vector<double>> fresh(loaders.size());
        std::vector<std::vector<double>> faults(loaders.size());
        for (int run = 0; run < kFreshRuns; ++run)
            for (std::size_t i = 0; i < loaders.size(); ++i) {
                const OnceResult once = SpawnOnce(self, loaders[i]->Name(), file);
                fresh[i].push_back(once.seconds);
                faults[i].push_back(static_cast<double>(once.faults));
            }
        std::vector<double> first;
        for (std::size_t i = 0; i < loaders.size(); ++i) {
            first.push_back(Median(fresh[i]));
            std::printf("# %s first load of %s: %.0f minor page faults\n", std::string(loaders[i]->Name()).c_str(),
                        doc.name.c_str(), Median(faults[i]));
        }
        PrintFigures(doc.name, "first", doc.bytes.size(), loaders, first);
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 4 && std::string_view(argv[1]) == "--once")
            return RunOnce(argv[2], argv[3]);
        if (argc != 1) {
            std::fprintf(stderr, "usage: %s [--once LOADER FILE]\n", argv[0]);
            return 2;
        }
        return RunAll(SelfPath(argv[0]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_xml_load: %s\n", e.what());
        return 1;
    }
}
