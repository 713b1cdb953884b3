// Running the plot program.
#include "cli/plot_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "texts/texts.h"

// Finds the plot program by its place relative to the running executable and runs it as a child
// process. drawPlot() takes the path that findPlotProgram() returns, writes the plot as text to a
// temporary file, passes that file's name with the language and the PNG path as arguments, and
// waits for the exit status. The data file has to outlast the child's run and is removed whether
// or not the run succeeded.
extern char** environ;

namespace orvanta::cli {

link::Result<std::string> findPlotProgram() {
    char self[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return link::Error{"the plot program cannot be found (no /proc/self/exe)"};
    std::string dir(self, static_cast<std::size_t>(n));
    // /opt/bin/orvanta-cli leaves /opt/bin, and the first place tried is
    // /opt/bin/../app/orvanta-plot.
    dir.erase(dir.find_last_of('/'));
    for (const char* place : {"/../app/orvanta-plot", "/../libexec/orvanta/orvanta-plot"}) {
        const std::string program = dir + place;
        if (::access(program.c_str(), X_OK) == 0)
            return program;
    }
    return link::Error{"the plot program orvanta-plot is not installed beside " + dir};
}

link::Result<bool> drawPlot(const std::string& program, const pages::PlotData& plot,
                            const std::string& png) {
    char data[] = "/tmp/orvanta-plot-XXXXXX";
    // mkstemp writes the chosen name over the Xs, so the template is a writable array.
    const int fd = ::mkstemp(data);
    if (fd < 0)
        return link::Error{std::string("cannot write the plot's data: ") + std::strerror(errno)};
    ::close(fd);
    {
        std::ofstream out(data, std::ios::binary | std::ios::trunc);
        if (!(out << pages::plotText(plot)) || !out.flush()) {
            ::unlink(data);
            return link::Error{"cannot write the plot's data to /tmp"};
        }
    }
    pid_t pid = 0;
    // The picture's texts and its messages in this run's language.
    char lang[] = "--lang";
    std::string language = text::language() == text::Language::English ? "en" : "zh";
    char* argv[] = {const_cast<char*>(program.c_str()), lang,   language.data(), data,
                    const_cast<char*>(png.c_str()),     nullptr};
    // posix_spawn returns the error number itself, so the message below uses that and not errno.
    const int spawned = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    int status = 0;
    if (spawned == 0)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    ::unlink(data);
    if (spawned != 0)
        return link::Error{"cannot run " + program + ": " + std::strerror(spawned)};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return link::Error{"the plot program could not draw " + png};
    return true;
}

}  // namespace orvanta::cli
