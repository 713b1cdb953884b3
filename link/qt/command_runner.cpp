// The link thread: one queue, one command at a time, outcomes handed back as signals.
#include "link/qt/command_runner.h"

#include "link/transport/open_reader.h"

namespace orvanta::link {

CommandRunner::CommandRunner(std::unique_ptr<Reader> reader, SerialChannel* serial, QObject* parent)
    : QObject(parent),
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
    if (!job)
        return 0;
    JobId id = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return 0;
        id = ++lastId_;
        queue_.emplace_back(id, std::move(job));
    }
    wake_.notify_one();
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
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void CommandRunner::run() {
    for (;;) {
        std::pair<JobId, Job> job;
        std::unique_ptr<Reader> retired;
        SerialChannel* serial = nullptr;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
            if (nextReader_) {
                retired = std::move(reader_);
                reader_ = std::move(nextReader_);
            }
            serial = serial_;
        }
        retired.reset();  // a reader closes its device on the thread that used it
        const Outcome outcome = job.second(*reader_, serial);
        emit finished(job.first, outcome);
    }
}

}  // namespace orvanta::link
