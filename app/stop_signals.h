// SIGTERM and SIGINT as a Qt signal: the window closes as if the operator had closed it.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QWidget>

namespace orvanta::app {

// While it lives, SIGTERM and SIGINT no longer end the process at once: each one emits
// `stopRequested` on the GUI thread (through a pipe the handler writes a byte into).
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

// SIGTERM and SIGINT close `window` as its close button does (which closes every other window),
// then end the event loops, a dialog's own included.
void closeOnStopSignals(QWidget& window);

}  // namespace orvanta::app
