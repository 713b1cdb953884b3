// A process holding a secret leaves no core dump when it crashes; let go, it dumps again.
#include "link/codec/secret.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using orvanta::link::SecretHold;

constexpr const char* kSecret = "orvanta-core-probe-5f3a9c1e";

enum class Holding { None, Held, Released, UntilExit };

// Forks a child that, in `dir`, with cores unlimited, holds the secret as `holding` says and
// crashes with SIGSEGV. Returns the wait status.
int crashHolding(Holding holding, const fs::path& dir) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &unlimited);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(90);
        std::string secret(kSecret);
        if (holding == Holding::Released) {
            SecretHold hold;
        }
        std::optional<SecretHold> hold;
        if (holding == Holding::Held)
            hold.emplace();
        if (holding == Holding::UntilExit)
            orvanta::link::holdSecretsUntilExit();
        ::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
        ::_exit(91);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

bool anyFileHolds(const fs::path& dir, const std::string& text) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(Secret, NoCoreWhileHeld) {
    struct Case {
        Holding holding;
        bool dumps;
    };
    // The cases that dump show that this machine writes cores at all, so the others' missing core
    // is the hold's doing.
    const Case cases[] = {{Holding::None, true},
                          {Holding::Held, false},
                          {Holding::Released, true},
                          {Holding::UntilExit, false}};
    for (const Case& c : cases) {
        const fs::path dir =
            fs::temp_directory_path() / ("orvanta-core-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(static_cast<int>(c.holding)));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const int status = crashHolding(c.holding, dir);
        ASSERT_TRUE(WIFSIGNALED(status)) << "case " << static_cast<int>(c.holding);
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
        EXPECT_EQ(WCOREDUMP(status) != 0, c.dumps) << "case " << static_cast<int>(c.holding);
        if (!c.dumps) {
            EXPECT_FALSE(anyFileHolds(dir, kSecret)) << "case " << static_cast<int>(c.holding);
        }
        fs::remove_all(dir);
    }
}

TEST(Secret, WipeClearsTheBytes) {
    std::string text(64, 'x');
    const char* data = text.data();
    orvanta::link::wipe(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(std::string(data, 64), std::string(64, '\0'));
}

}  // namespace
