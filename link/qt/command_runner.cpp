// The link thread: one queue, one command at a time, outcomes handed back to the runner's thread.
#include "link/qt/command_runner.h"

#include <sched.h>

#include <chrono>

#include "link/transport/open_reader.h"

namespace orvanta::link {

namespace {

using SpinClock = std::chrono::steady_clock;

// How long the link thread looks for the next command before it sleeps, when the last one came
// that quickly after an outcome (a continuous mode turning round). Waking a sleeping thread on
// another core costs more than this; on one core a spin only delays the thread it waits for.
constexpr auto kSpin = std::chrono::microseconds(25);

bool severalCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

CommandRunner::CommandRunner(std::unique_ptr<Reader> reader, SerialChannel* serial, QObject* parent)
    : QObject(parent),
      spin_(severalCores()),
      reader_(reader ? std::move(reader) : std::make_unique<NoReader>()),
      serial_(serial),
      description_(reader_->describe()) {
    qRegisterMetaType<JobId>("orvanta::link::JobId");
    qRegisterMetaType<Outcome>("orvanta::link::Outcome");
    thread_ = std::thread([this] { run(); });
}

CommandRunner::~CommandRunner() {
    shutdown();
}

JobId CommandRunner::submit(Job job) {
    return submit(std::move(job), nullptr, {});
}

JobId CommandRunner::submit(Job job, QObject* context, JobDone done) {
    if (!job)
        return 0;
    JobId id = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return 0;
        id = ++lastId_;
        queue_.push_back(Entry{id, std::move(job), context, context != nullptr, std::move(done)});
        waiting_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_one();  // no system call while the link thread spins
    return id;
}

void CommandRunner::setReader(std::unique_ptr<Reader> reader) {
    if (!reader)
        reader = std::make_unique<NoReader>();
    QString description = QString::fromStdString(reader->describe());
    {
        std::lock_guard lock(mutex_);
        nextReader_ = std::move(reader);
        description_ = description.toStdString();
    }
    emit readerChanged(description);
}

void CommandRunner::setSerial(SerialChannel* serial) {
    std::lock_guard lock(mutex_);
    serial_ = serial;
}

QString CommandRunner::readerDescription() const {
    std::lock_guard lock(mutex_);
    return QString::fromStdString(description_);
}

int CommandRunner::queued() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

void CommandRunner::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        waiting_.store(0, std::memory_order_relaxed);
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool CommandRunner::next(Entry& entry, std::unique_ptr<Reader>& retired, SerialChannel*& serial) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_)
        return false;
    entry = std::move(queue_.front());
    queue_.pop_front();
    waiting_.fetch_sub(1, std::memory_order_relaxed);
    if (nextReader_) {
        retired = std::move(reader_);
        reader_ = std::move(nextReader_);
    }
    serial = serial_;
    return true;
}

void CommandRunner::run() {
    bool quickTurns = false;  // the last command came within kSpin of the outcome before it
    for (;;) {
        const auto handedBack = SpinClock::now();
        if (spin_ && quickTurns)
            while (waiting_.load(std::memory_order_acquire) == 0 &&
                   SpinClock::now() - handedBack < kSpin)
                cpuRelax();
        Entry entry;
        std::unique_ptr<Reader> retired;
        SerialChannel* serial = nullptr;
        if (!next(entry, retired, serial))
            return;
        quickTurns = SpinClock::now() - handedBack < kSpin;
        retired.reset();  // a reader closes its device on the thread that used it
        Outcome outcome = entry.job(*reader_, serial);
        entry.job = nullptr;  // what the command holds goes where it was used
        QMetaObject::invokeMethod(
            this,
            [this, entry = std::move(entry), outcome = std::move(outcome)]() mutable {
                deliver(entry, outcome);
            },
            Qt::QueuedConnection);
    }
}

void CommandRunner::deliver(Entry& entry, const Outcome& outcome) {
    if (entry.done && (entry.context || !entry.bound))
        entry.done(entry.id, outcome);
    emit finished(entry.id, outcome);
}

}  // namespace orvanta::link
