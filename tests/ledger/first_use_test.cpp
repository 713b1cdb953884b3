// Stations that start together on a ledger nobody has made yet: each finds it whole.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ledger/open_ledger.h"

namespace orvanta::ledger {
namespace {

namespace fs = std::filesystem;

// Children released at once by closing a pipe open the ledger `location` names (empty: the
// default file under `data`); each exits 0 when it got a ledger.
int racers(const std::string& data, const std::string& location, LedgerAccess access) {
    constexpr int kChildren = 6;
    int gate[2];
    if (pipe(gate) != 0)
        return -1;
    pid_t children[kChildren];
    for (pid_t& child : children) {
        child = fork();
        if (child == 0) {
            ::close(gate[1]);
            char byte;
            (void)::read(gate[0], &byte, 1);
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (data + "/config").c_str(), 1);
            bool ok = false;
            {
                auto ledger = openLedger(location, nullptr, 5, access);
                if (!ledger)
                    fprintf(stderr, "%s\n", ledger.error().c_str());
                ok = static_cast<bool>(ledger);
            }
            _exit(ok ? 0 : 1);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    int failed = 0;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return failed;
}

TEST(FirstUse, StationsStartingTogetherEachFindTheLedgerWhole) {
    char name[] = "/tmp/orvanta-first-use-XXXXXX";
    const std::string dir = mkdtemp(name);
    for (int round = 0; round < 8; ++round) {
        const std::string data = dir + "/" + std::to_string(round);
        fs::create_directories(data + "/config/RFID");
        std::ofstream(data + "/config/RFID/issuing.ini") << "[issuing]\nepc=0000000A\nstep=1\n";
        // The default file, folder and all, as issuing makes it; a named file as `ledger init`.
        EXPECT_EQ(racers(data, "", LedgerAccess::Use), 0) << "round " << round;
        EXPECT_EQ(racers(data, data + "/named.sqlite", LedgerAccess::Create), 0)
            << "round " << round;
        {
            auto opened = openLedger(data + "/RFID/issuing-ledger.sqlite");
            ASSERT_TRUE(opened) << opened.error();
            // The window's old position was taken over once, by one of them.
            auto ranges = (*opened)->ranges();
            ASSERT_TRUE(ranges && ranges->size() == 1u);
            EXPECT_EQ((*opened)->range("default").value()->next, "0000000A");
        }
        // Nothing of the making is left beside the ledgers (a write-ahead log SQLite keeps is
        // its own: the last connection to close may find another still closing).
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && !name.ends_with("-wal") && !name.ends_with("-shm"))
                left.push_back(name);
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"issuing-ledger.sqlite", "issuing.ini",
                                                  "named.sqlite"}));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orvanta::ledger
