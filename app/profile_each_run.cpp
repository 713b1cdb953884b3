// Watching for readers with socket notifiers; configuring each on the run's own link thread.
#include "app/profile_each_run.h"

#include <QSocketNotifier>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ledger/open_ledger.h"
#include "link/qt/command_runner.h"
#include "link/transport/open_reader.h"
#include "profiles/reader_watch.h"

namespace orvanta::app {

// What the link thread and the window share: the stop, and the ledger opened on the link thread.
struct ProfileEachRun::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    std::unique_ptr<ledger::Ledger> book;  // link thread only

    // Waits `ms`; false when the run stops meanwhile.
    bool pause(int ms) {
        std::unique_lock lock(mutex);
        return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped; });
    }
};

ProfileEachRun::ProfileEachRun(profiles::PreparedProfile profile, profiles::EachOptions options,
                               std::string ledger, QObject* parent)
    : QObject(parent),
      profile_(std::make_shared<const profiles::PreparedProfile>(std::move(profile))),
      options_(std::move(options)),
      ledger_(std::move(ledger)),
      shared_(std::make_shared<Shared>()),
      runner_(std::make_unique<link::CommandRunner>(nullptr)) {}

ProfileEachRun::~ProfileEachRun() {
    stop();
    runner_->shutdown();
}

link::Result<bool> ProfileEachRun::start() {
    auto watch = profiles::ReaderWatch::start();
    if (!watch)
        return link::Error{watch.error()};
    watch_ = std::move(*watch);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopped = false;
    }
    for (int fd : watch_->descriptors()) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &ProfileEachRun::readArrivals);
        notifiers_.push_back(notifier);
    }
    return true;
}

void ProfileEachRun::stop() {
    for (QSocketNotifier* n : notifiers_)
        delete n;
    notifiers_.clear();
    watch_.reset();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopped = true;
    }
    shared_->wake.notify_all();
}

void ProfileEachRun::readArrivals() {
    if (!watch_)
        return;
    for (const profiles::Arrival& a : watch_->readReady()) {
        emit readerArrived(QString::fromStdString(a.what + " (" + a.reader + ")"));
        configure(a.reader);
    }
}

void ProfileEachRun::configure(const std::string& reader) {
    ++pending_;
    // Filled on the link thread, read back here once the job's outcome has arrived.
    auto row = std::make_shared<EachRow>();
    row->reader = reader;
    auto stopped = std::make_shared<bool>(false);
    // Readers are configured one after another, in the order they appeared.
    runner_->submit(
        [this, row, stopped, profile = profile_, options = options_, ledger = ledger_,
         shared = shared_](link::Reader&, link::SerialChannel*) {
            const auto say = [this](const link::Log& log) {
                QMetaObject::invokeMethod(
                    this, [this, log] { emit logged(log); }, Qt::QueuedConnection);
            };
            {
                // A reader that appeared before the stop and waited its turn is left alone.
                std::lock_guard lock(shared->mutex);
                if (shared->stopped) {
                    *stopped = true;
                    return link::Outcome{};
                }
            }
            if (!shared->book) {
                auto opened = ledger::openLedger(ledger);
                if (!opened) {
                    row->problem = opened.error();
                    return link::Outcome{};
                }
                shared->book = std::move(*opened);
            }
            const profiles::EachReader done = profiles::configureReader(
                *profile, row->reader, *shared->book, options,
                [](const std::string& r) { return link::openReader(r); },
                [shared](int ms) { return shared->pause(ms); },
                [&say](const profiles::StepResult& step) { say(step.outcome.log); });
            say(done.apply.report.outcome.log);
            row->result = done.result;
            row->serial = done.serial;
            row->firstFailed = done.apply.firstFailed;
            row->problem = done.problem.empty() ? done.notRecorded : done.problem;
            *stopped = done.stopped;
            return link::Outcome{};
        },
        this,
        [this, row, stopped](link::JobId, const link::Outcome&) {
            --pending_;
            if (!*stopped)
                emit readerDone(*row);
        });
}

}  // namespace orvanta::app
