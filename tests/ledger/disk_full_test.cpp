// A ledger whose disk fills up while a station issues: the ledger file lives on a small tmpfs
// mounted in a user and mount namespace of the test's own (no privileges needed), filled to the
// last byte by another file. The station must stop at once with the reason, write nothing, number
// nothing of its own, and go on with the next number when the space is back; the window's attempt
// and the command line's `issue` alike.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "ledger/open_ledger.h"
#include "pages/uhf_epc.h"
#include "tests/pages/issuing_audit.h"
#include "texts/texts.h"

namespace orvanta::pages::test {
namespace {

using namespace std::chrono_literals;

// Why the namespace could not be made; empty when it was.
std::string namespaceError;

std::string writeFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.close();
    return out ? "" : std::string(path) + ": " + std::strerror(errno);
}

// Makes this process root of a user and mount namespace of its own. Before any thread starts.
std::string enterNamespace() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(errno);
    for (const auto& [path, text] :
         {std::pair{"/proc/self/setgroups", std::string("deny")},
          std::pair{"/proc/self/uid_map", "0 " + std::to_string(uid) + " 1"},
          std::pair{"/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"}}) {
        if (std::string error = writeFile(path, text); !error.empty())
            return error;
    }
    // Nothing mounted here reaches the system's own mounts.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making / private: ") + std::strerror(errno);
    return {};
}

class DiskFull : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(namespaceError, "") << "no namespace of the test's own to mount a small disk in";
        char name[] = "/tmp/orvanta-disk-full-XXXXXX";
        dir_ = mkdtemp(name);
        ASSERT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=512k"), 0)
            << "mounting a tmpfs: " << std::strerror(errno);
        choice_.location = dir_ + "/ledger.sqlite";
        ASSERT_TRUE(ledger::openLedger(choice_.location, nullptr, ledger::kDefaultTimeoutSeconds,
                                       ledger::LedgerAccess::Create));
        choice_.station = "line-1";
        text::setLanguage(text::Language::English);  // as the command line's --lang en
    }
    void TearDown() override {
        text::setLanguage(text::Language::Chinese);
        umount2(dir_.c_str(), MNT_DETACH);
        std::filesystem::remove_all(dir_);
    }

    // Fills the disk to its last byte.
    void fill() {
        const int fd = open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        // The last partial block too.
        while (write(fd, block.data(), 1) > 0) {
        }
        close(fd);
    }
    void makeRoom() { std::filesystem::remove(dir_ + "/filler"); }

    // orvanta-cli issuing on a tag stream of its own; its output and exit status.
    std::pair<int, std::string> issueFromTheCommandLine() {
        const std::string command =
            std::string(ORVANTA_CLI_PATH) + " --reader sim:stream:dwell=100,gap=0 issue --ledger " +
            choice_.location + " --station line-2 --count 2 --pause 0 --lang en 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        const int status = pipe ? pclose(pipe) : -1;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }

    std::string dir_;
    LedgerChoice choice_;
};

TEST_F(DiskFull, TheStationStopsAtOnceWritesNothingAndGoesOnWhenThereIsRoomAgain) {
    sim::StreamOptions stream;  // a new blank tag at every attempt, no faults
    stream.dwell = 500ms;
    stream.gap = 0ms;
    auto reader = soakReader(stream);
    Context ctx{*reader, nullptr, "00", false, link::localNow};
    WriteInputs in;
    in.epc = "000000000000000000000001";  // the range's first number makes it
    const auto attempt = [&] {
        link::Outcome o = runJob(prepareWriteEpc(in, "00", {}, choice_), ctx);
        in.epc = "";  // then it continues where it stands
        reader->advanceTime(500ms);
        return o;
    };
    const auto tagsWritten = [&] {
        int n = 0;
        for (const auto& tag : streamTags(*reader))
            n += tag.epc != stream.factoryEpc;
        return n;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(outcomeValue(attempt(), "result"), "written");

    fill();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const link::Outcome o = attempt();
        EXPECT_EQ(o.verdict, link::Verdict::NoAnswer);
        EXPECT_EQ(outcomeValue(o, "result"), "ledger-lost");
        ASSERT_FALSE(o.log.empty());
        EXPECT_NE(o.log.back().find("ledger not usable, issuing stopped"), std::string::npos)
            << o.log.back();
        EXPECT_NE(o.log.back().find("database or disk is full"), std::string::npos) << o.log.back();
        // The range's next number stays where the ledger has it.
        EXPECT_EQ(outcomeValue(o, "next_epc"), "000000000000000000000004");
    }
    EXPECT_EQ(tagsWritten(), 3);  // nothing reached a tag without the ledger
    const auto [lostStatus, lostOut] = issueFromTheCommandLine();
    EXPECT_EQ(lostStatus, 3) << lostOut;
    EXPECT_NE(lostOut.find("database or disk is full"), std::string::npos) << lostOut;
    EXPECT_NE(lostOut.find("ended: ledger lost"), std::string::npos) << lostOut;
    EXPECT_NE(lostOut.find("issue: 0 written"), std::string::npos) << lostOut;

    makeRoom();
    const link::Outcome o = attempt();
    EXPECT_EQ(outcomeValue(o, "result"), "written") << ::testing::PrintToString(o.log);
    EXPECT_EQ(outcomeValue(o, "epc"), "000000000000000000000004");  // the next one, no gap
    const auto [status, out] = issueFromTheCommandLine();
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("next EPC: 000000000000000000000007"), std::string::npos) << out;

    auto rows = (*ledger::sharedLedger(choice_.location))->rows("default");
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_EQ(rows->size(), 6u);
    for (const auto& row : *rows)
        EXPECT_EQ(row.result, "written") << row.epc;
}

}  // namespace
}  // namespace orvanta::pages::test

int main(int argc, char** argv) {
    // Before gtest or anything else starts a thread: a process with threads cannot enter a user
    // namespace.
    orvanta::pages::test::namespaceError = orvanta::pages::test::enterNamespace();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
