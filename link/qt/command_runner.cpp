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

std::uint64_t CommandRunner::handOn(const std::function<std::uint64_t()>& add) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return 0;
        id = add();
    }
    wake_.notify_one();  // no system call while the link thread spins
    return id;
}

JobId CommandRunner::submit(Job job, QObject* context, JobDone done) {
    if (!job)
        return 0;
    return handOn([&] {
        queue_.push_back(
            Entry{++lastId_, std::move(job), context, context != nullptr, std::move(done)});
        waiting_.fetch_add(1, std::memory_order_release);
        return lastId_;
    });
}

SessionId CommandRunner::startSession(SessionStep step, std::chrono::milliseconds pause) {
    if (!step)
        return 0;
    pause = std::max(pause, std::chrono::milliseconds(0));
    return startSession(
        [step = std::move(step), pause](Reader& reader, SerialChannel* serial) {
            return step(reader, serial) ? std::optional(pause) : std::nullopt;
        },
        SessionFlush{});
}

SessionId CommandRunner::startSession(PacedStep step, SessionFlush flush) {
    if (!step)
        return 0;
    return handOn([&] {
        endSession();
        session_ = Session{++lastSession_,
                           std::make_shared<const Hooks>(Hooks{std::move(step), std::move(flush)}),
                           SpinClock::now()};
        return lastSession_;
    });
}

void CommandRunner::endSession() {
    if (session_.hooks && session_.hooks->flush)
        ended_.push_back(session_.hooks);
    session_ = Session{};
}

void CommandRunner::stopSession(SessionId id) {
    {
        std::lock_guard lock(mutex_);
        if (id == 0 || session_.id != id)
            return;
        endSession();
    }
    wake_.notify_one();  // a sleeping link thread tells the session it has ended
}

bool CommandRunner::sessionRunning() const {
    std::lock_guard lock(mutex_);
    return session_.id != 0;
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
        session_ = Session{};
        ended_.clear();
        waiting_.store(0, std::memory_order_relaxed);
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

CommandRunner::Turn CommandRunner::next(Entry& entry, HooksPtr& step, HooksPtr& dirty,
                                        std::unique_ptr<Reader>& retired, SerialChannel*& serial) {
    std::unique_lock lock(mutex_);
    // Commands first: a session's turn waits for an empty queue, and for the end of its pause.
    // What a session gathered is handed on before a command runs or the thread sleeps.
    Turn turn = Turn::Stop;
    while (!stopping_) {
        if (!ended_.empty()) {
            std::vector<HooksPtr> ended;
            ended.swap(ended_);
            lock.unlock();
            for (const HooksPtr& hooks : ended) {
                if (hooks == dirty)
                    dirty.reset();
                hooks->flush(true);
            }
            lock.lock();
            continue;
        }
        const bool due = session_.hooks && (session_.due == SpinClock::time_point::min() ||
                                            SpinClock::now() >= session_.due);
        if (queue_.empty() && due) {
            step = session_.hooks;
            turn = Turn::Session;
            break;
        }
        if (dirty) {
            const HooksPtr flushed = std::move(dirty);
            dirty.reset();
            lock.unlock();
            flushed->flush(false);
            lock.lock();
            continue;
        }
        if (!queue_.empty()) {
            entry = std::move(queue_.front());
            queue_.pop_front();
            waiting_.fetch_sub(1, std::memory_order_relaxed);
            turn = Turn::Command;
            break;
        }
        if (session_.hooks)
            wake_.wait_until(lock, session_.due);
        else
            wake_.wait(lock);
    }
    if (turn == Turn::Stop)
        return turn;
    if (nextReader_) {
        retired = std::move(reader_);
        reader_ = std::move(nextReader_);
    }
    serial = serial_;
    return turn;
}

void CommandRunner::turnTaken(const HooksPtr& step,
                              std::optional<std::chrono::milliseconds> pause) {
    std::lock_guard lock(mutex_);
    if (session_.hooks != step)
        return;
    if (pause)
        session_.due = *pause > std::chrono::milliseconds(0) ? SpinClock::now() + *pause
                                                             : SpinClock::time_point::min();
    else
        endSession();
}

void CommandRunner::run() {
    bool quickTurns = false;  // the last command came within kSpin of the outcome before it
    HooksPtr dirty;           // the session whose turns ran since its last flush
    for (;;) {
        const auto handedBack = SpinClock::now();
        if (spin_ && quickTurns)
            while (waiting_.load(std::memory_order_acquire) == 0 &&
                   SpinClock::now() - handedBack < kSpin)
                cpuRelax();
        Entry entry;
        HooksPtr step;
        std::unique_ptr<Reader> retired;
        SerialChannel* serial = nullptr;
        const Turn turn = next(entry, step, dirty, retired, serial);
        if (turn == Turn::Stop)
            return;
        quickTurns = turn == Turn::Command && SpinClock::now() - handedBack < kSpin;
        retired.reset();  // a reader closes its device on the thread that used it
        if (turn == Turn::Session) {
            const auto pause = step->step(*reader_, serial);
            if (step->flush)
                dirty = step;
            turnTaken(step, pause);
            continue;
        }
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
