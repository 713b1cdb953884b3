// Runs reader commands one at a time, in submission order, on the link thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/codec/outcome.h"
#include "link/codec/reader.h"
#include "link/codec/serial_channel.h"

Q_DECLARE_METATYPE(orvanta::link::Outcome)

namespace orvanta::link {

// One command: exchanges with the live reader (and the serial port, null when there is none) and
// decodes its own answer into an Outcome. Runs on the link thread.
using Job = std::function<Outcome(Reader&, SerialChannel*)>;
using JobId = std::uint64_t;
// Takes a command's outcome on the runner's own thread (the GUI thread).
using JobDone = std::function<void(JobId, const Outcome&)>;
// One turn of a session: runs on the link thread and hands its result on by itself; false ends
// the session (its link is gone, say).
using SessionStep = std::function<bool(Reader&, SerialChannel*)>;
// A turn that sets its own pace: returns the pause before the next turn, or none to end the
// session after it.
using PacedStep = std::function<std::optional<std::chrono::milliseconds>(Reader&, SerialChannel*)>;
// Hands on, on the link thread, what a session's turns have gathered: called before the link
// thread runs a command or sleeps after a turn, and once with `last` when the session has ended
// (stopped, replaced or ended by its own turn) and no turn of it is under way any more.
using SessionFlush = std::function<void(bool last)>;
using SessionId = std::uint64_t;

class CommandRunner : public QObject {
    Q_OBJECT
public:
    // Starts the link thread with `reader` live (null: a NoReader).
    explicit CommandRunner(std::unique_ptr<Reader> reader, SerialChannel* serial = nullptr,
                           QObject* parent = nullptr);
    // Shuts down (see shutdown).
    ~CommandRunner() override;

    // Queues `job` behind the ones queued before. Returns its id (from 1 on); `finished` brings
    // its outcome. Returns 0 (job dropped) once shut down or for an empty job.
    JobId submit(Job job);
    // The same, and `done` takes the outcome first, unless `context` (when given) is gone by then:
    // the one call a command's owner needs, however many receivers `finished` has.
    JobId submit(Job job, QObject* context, JobDone done);

    // Starts a session: `step` run again and again on the link thread, `pause` after each turn (0:
    // the next at once), for as long as it lasts. A command queued meanwhile goes out between two
    // turns, never inside one, and before the next turn. Replaces the session before (its turn
    // under way finishes first). Returns its id (from 1 on); 0 once shut down or for an empty step.
    SessionId startSession(SessionStep step, std::chrono::milliseconds pause);
    // The same with a turn that sets its own pause, and `flush` (may be empty) told when to hand
    // on what the turns gathered: a command's outcome never overtakes the turns before it.
    SessionId startSession(PacedStep step, SessionFlush flush);
    // Ends session `id` if it is still the one running: no turn starts after the one under way.
    void stopSession(SessionId id);
    // Whether a session is running (one that has ended by its own turn is not).
    bool sessionRunning() const;

    // Makes `reader` live from the next command on (the running one keeps its reader). Null: a
    // NoReader. Emits readerChanged.
    void setReader(std::unique_ptr<Reader> reader);
    // The serial port handed to the commands from the next one on; the port must outlive its use.
    void setSerial(SerialChannel* serial);

    // describe() of the reader most recently set, for the status bar.
    QString readerDescription() const;

    // Commands queued and not yet started.
    int queued() const;

    // Drops the queued commands (no signal for them), lets the running one finish (bounded by its
    // wait) and joins the link thread. Later submits are dropped. Idempotent.
    void shutdown();

signals:
    // A command came back. Emitted on the runner's own thread (the thread that made it, whose
    // event loop takes the outcome from the link thread), after the command's `done`.
    void finished(orvanta::link::JobId id, const orvanta::link::Outcome& outcome);
    void readerChanged(const QString& description);

private:
    struct Entry {
        JobId id = 0;
        Job job;
        QPointer<QObject> context;
        bool bound = false;  // `done` belongs to `context`
        JobDone done;
    };

    struct Hooks {
        PacedStep step;
        SessionFlush flush;
    };
    using HooksPtr = std::shared_ptr<const Hooks>;
    struct Session {
        SessionId id = 0;  // 0: none running
        HooksPtr hooks;
        // Of its next turn; the earliest time point for a turn due at once (no clock read).
        std::chrono::steady_clock::time_point due;
    };
    enum class Turn { Stop, Command, Session };

    // Runs `add` (a command queued, a session started) under the lock and wakes the link thread;
    // returns what `add` returns, 0 once shut down.
    std::uint64_t handOn(const std::function<std::uint64_t()>& add);
    void run();
    // Waits for the next command, or the session's next turn when no command is queued. Flushes
    // the ended sessions, and `dirty` (the session whose turns ran last) before anything else.
    Turn next(Entry& entry, HooksPtr& step, HooksPtr& dirty, std::unique_ptr<Reader>& retired,
              SerialChannel*& serial);
    // After a session's turn: its next one is due after `pause`; none ends it.
    void turnTaken(const HooksPtr& step, std::optional<std::chrono::milliseconds> pause);
    // The running session ends: it waits in ended_ for its last flush. Under the lock.
    void endSession();
    // On the runner's thread: the outcome to `done`, then `finished`.
    void deliver(Entry& entry, const Outcome& outcome);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> queue_;
    // Commands queued and not yet taken, for the link thread's short spin before it sleeps.
    std::atomic<std::size_t> waiting_{0};
    const bool spin_;  // more than one core to run on: a spin can meet the next command
    std::unique_ptr<Reader> reader_;      // used by the link thread only
    std::unique_ptr<Reader> nextReader_;  // swapped in between commands
    SerialChannel* serial_ = nullptr;
    std::string description_;
    Session session_;
    std::vector<HooksPtr> ended_;  // sessions ended and not yet told so
    JobId lastId_ = 0;
    SessionId lastSession_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace orvanta::link
