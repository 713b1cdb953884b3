// `TabSheet11` "标签存储器": a UHF tag's memory banks read into a table and written, its TID
// decoded, its passwords set, its fields locked, the tag killed.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <array>
#include <optional>

#include "app/pages/page_widget.h"
#include "link/codec/outcome.h"
#include "pages/command.h"

namespace orvanta::app {

// Its buttons run the catalogue's tag commands (tag-read, tag-write, tid, tag-password, tag-lock,
// tag-kill) with the inputs read from its controls. The page clicks them itself where the window
// has more to do than the catalogue: the read fills `TableTagWords`, the new passwords are checked
// against their confirmations, the lock's choices become its actions, and what cannot be undone
// (a permanent lock, a kill) is asked first.
class TagMemoryPage : public PageWidget {
    Q_OBJECT
public:
    explicit TagMemoryPage(PageHost& host, QWidget* parent = nullptr);

    // The words of a read's outcome in `TableTagWords` (the table left empty for any other).
    void showWords(const link::Outcome& outcome);

private:
    void addMemoryGroup();
    void addPasswordGroup();
    void addLockGroup();
    void addKillGroup();

    void readClick();
    void tidClick();
    void passwordClick();
    void lockClick();
    void killClick();
    // The payload the lock choices make, shown in `LabelTagLockPayload`.
    void showPayload();
    // tag-lock's actions as the five choices hold them.
    pages::Inputs lockActions() const;
    // The payload of `actions` in hexadecimal; empty when they change nothing.
    static QString payloadText(const pages::Inputs& actions);
    // `button`'s command's inputs from the controls, with `extra` over them.
    pages::Inputs inputsOf(const char* button, const pages::Inputs& extra = {}) const;
    // Prepares `button`'s command with `inputs`; a refusal is shown and nothing sent. Then, when
    // `question` is given and the operator answers no, nothing is sent either; else it is queued.
    void runConfirmed(const char* button, const pages::Inputs& inputs, const QString& question,
                      PageDone done = {});

    QComboBox* bank_ = nullptr;
    QTableWidget* words_ = nullptr;
    QLineEdit* tid_ = nullptr;
    QLabel* tidInfo_ = nullptr;
    std::array<QComboBox*, 5> lockChoices_{};
    QLabel* payload_ = nullptr;
};

}  // namespace orvanta::app
