// "Apply to each reader plugged in" for the profiles dialog: watches for readers appearing (as
// `profile apply --each` does) without blocking the window, and configures each on a link thread
// of its own, one reader at a time.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "link/codec/outcome.h"
#include "profiles/each_reader.h"
#include "profiles/profile_check.h"

class QSocketNotifier;

namespace orvanta::link {
class CommandRunner;
}
namespace orvanta::profiles {
class ReaderWatch;
}

namespace orvanta::app {

// One reader's line in the dialog's table.
struct EachRow {
    std::string reader;  // what it was opened by: "tcp:127.0.0.1:40123"
    profiles::EachResult result = profiles::EachResult::NotOpened;
    std::string serial;       // empty: the reader reports none
    std::string firstFailed;  // the first setting that failed, or "read-back"
    std::string problem;      // why it did not open, or why the record was not written
};

class ProfileEachRun : public QObject {
    Q_OBJECT
public:
    // `ledger` names the ledger the records go to (empty: the default file).
    ProfileEachRun(profiles::PreparedProfile profile, profiles::EachOptions options,
                   std::string ledger, QObject* parent = nullptr);
    ~ProfileEachRun() override;

    // Starts watching; the error says why it cannot.
    link::Result<bool> start();
    // Stops watching; a reader being opened is given up, one being configured finishes.
    void stop();
    bool running() const { return watch_ != nullptr; }
    // Readers seen and not yet done.
    int pending() const { return pending_; }

signals:
    void readerArrived(const QString& what);
    // The log lines of one setting as it comes back, or of a reader's read-back.
    void logged(const orvanta::link::Log& entries);
    void readerDone(const orvanta::app::EachRow& row);

private:
    void readArrivals();
    void configure(const std::string& reader);

    struct Shared;
    std::shared_ptr<const profiles::PreparedProfile> profile_;
    profiles::EachOptions options_;
    std::string ledger_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<profiles::ReaderWatch> watch_;
    std::vector<QSocketNotifier*> notifiers_;
    std::unique_ptr<link::CommandRunner> runner_;
    int pending_ = 0;
};

}  // namespace orvanta::app
