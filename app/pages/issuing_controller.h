// Tag issuing in the window: "写卡" (one attempt) and "自动发卡" (attempts by a timer), the
// issuing ledger the numbers come from, the record file mirroring its rows, and the fields kept
// across restarts.
//
// The ledger holds the position: each number is reserved there before its write leaves, and
// `Edit54` shows the range's next EPC. An EPC typed into `Edit54` moves the range there (refused
// in a message box when the range has issued it). Which ledger, range and station is kept in the
// settings file and shown on one line of the group (`LedgerLine`). The fields (`Edit54`,
// `Edit62`, the direction, `epcbuf`) are saved whenever they change and restored at start; one log
// line says so when the first reader that may be a UHF reader goes live; at start the ledger's
// state follows in the log.
#pragma once

#include <QGroupBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <mutex>
#include <string>

#include "app/page_host.h"
#include "pages/issuing_repeats.h"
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
    // The ledger, range and station in use (from the settings file).
    pages::LedgerChoice ledgerChoice() const;
    // Keeps another choice and shows its state.
    void setLedgerChoice(const pages::LedgerChoice& choice);

    // The write attempt with the inputs as the controls hold them now; a refused input becomes a
    // job that reports it (nothing sent).
    PageJob attemptJob();

private:
    pages::WriteInputs readInputs() const;
    void writeOnce();
    void announceRecord();
    void restorePosition();
    void savePosition();
    void showLedger();
    // `job` with its outcome noted: the range's next EPC, and a lost ledger made a refusal that
    // stops the automatic mode.
    PageJob noted(PageJob job);
    // The attempt of `inputs`, or its refusal.
    PageJob preparedAttempt(const pages::WriteInputs& inputs);

    // The range's next EPC as the ledger last reported it: Edit54 showing anything else was typed.
    struct Shown {
        std::mutex mutex;
        std::string next;
    };

    QGroupBox& group_;
    PageHost& host_;
    QTimer saveTimer_;
    bool announced_ = false;
    const Gs1Choice* gs1_ = nullptr;
    std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
    // The automatic run's repeated lines; its jobs use it one at a time on the link thread.
    std::shared_ptr<pages::IssuingRepeats> repeats_ = std::make_shared<pages::IssuingRepeats>();
    QString restored_;          // the position kept from the last run, while Edit54 shows it
    std::string restoredLine_;  // the restored position, until a UHF reader goes live
};

}  // namespace orvanta::app
