// Tag issuing in the window: "写卡" (one attempt) and "自动发卡" (attempts by a timer), the
// issuing record file, and the issuing position kept across restarts.
//
// The position (`Edit54`, `Edit62`, the direction, `epcbuf`) is saved whenever it changes, and
// also by the attempt itself on the link thread the moment it uses a number up, so a window closed
// during a write cannot lose it. It is restored at start with one log line saying so.
#pragma once

#include <QGroupBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include "app/page_host.h"
#include "pages/uhf_epc.h"

namespace orvanta::app {

class Gs1Choice;

class IssuingController : public QObject {
    Q_OBJECT
public:
    // `group` is "EPC自动写卡" with its controls made.
    IssuingController(QGroupBox& group, PageHost& host, QObject* parent = nullptr);

    // Where the attempts are recorded, and where the position is kept (under the user's data and
    // configuration directories).
    static QString recordPath();
    static QString settingsPath();

    // While `choice` holds a GS1 range, the attempts issue from it.
    void useGs1(const Gs1Choice* choice) { gs1_ = choice; }

    // The write attempt with the inputs as the controls hold them now; a refused input becomes a
    // job that reports it (nothing sent).
    PageJob attemptJob();

private:
    pages::WriteInputs readInputs() const;
    void writeOnce();
    void announceRecord();
    void restorePosition();
    void savePosition();

    QGroupBox& group_;
    PageHost& host_;
    QTimer saveTimer_;
    bool announced_ = false;
    const Gs1Choice* gs1_ = nullptr;
};

}  // namespace orvanta::app
