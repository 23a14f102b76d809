/*
 * Forks a display server, learns its display number through a pipe, then re-executes the running
 * binary with DISPLAY set to it. The flag appended to the copy's arguments is what OnVirtualScreen
 * finds, so a caller must test that before RunOnVirtualScreen, or each copy would start another
 * server and copy. The parent reaps the copy first and stops the server after it.
 */
#include "VirtualScreen.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

bool OnVirtualScreen(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    return false;
}

namespace {

// Starts Xvfb, which picks a free display and writes its number to a pipe; returns the
// server's process id and the display, or -1.
pid_t StartServer(std::string& display)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t server = fork();
    if (server == 0) {
        close(pipeEnds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        // The write end stays open across exec, so the server needs only its number.
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this end still open here, the read below would never see end of file if the server
    // exited without writing.
    close(pipeEnds[1]);
    if (server < 0) {
        close(pipeEnds[0]);
        return -1;
    }
    char buffer[32] = {};
    ssize_t got = 0;
    // The number may come in pieces, so reading goes on to the newline; at most 31 bytes are
    // taken, leaving a zero at the end for strcspn.
    while (got < ssize_t(sizeof buffer) - 1) {
        const ssize_t n = read(pipeEnds[0], buffer + got, sizeof buffer - 1 - got);
        if (n <= 0)
            break;
        got += n;
        if (std::memchr(buffer, '\n', size_t(got)))
            break;
    }
    close(pipeEnds[0]);
    const std::string number(buffer, std::strcspn(buffer, "\n"));
    if (number.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return -1;
    }
    // "99\n" read from the pipe becomes ":99".
    display = ":" + number;
    return server;
}

} // namespace

int RunOnVirtualScreen(int argc, char** argv, const char* flag)
{
    std::string display;
    const pid_t server = StartServer(display);
    if (server < 0) {
        std::fprintf(stderr, "%s: no virtual screen (Debian package xvfb): figures on a real display skipped\n",
                     argv[0]);
        return -1;
    }
    const pid_t copy = fork();
    if (copy == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<char*> arguments(argv, argv + argc);
        arguments.push_back(const_cast<char*>(flag));
        arguments.push_back(nullptr);
        execv("/proc/self/exe", arguments.data());
        _exit(127);
    }
    int status = -1;
    if (copy > 0)
        waitpid(copy, &status, 0);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    // A failed fork or a copy ended by a signal gives -1; a failed execv gives 127.
    return copy > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace bench
