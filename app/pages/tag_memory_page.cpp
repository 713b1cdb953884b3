// The tag memory page: its four groups, and the clicks that need more than the catalogue.
#include "app/pages/tag_memory_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

#include "app/command_binding.h"
#include "app/pages/controls.h"
#include "app/ui_text.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "pages/command.h"
#include "pages/tag_memory.h"

namespace orvanta::app {
namespace {

// The lock's fields as tag-lock names its inputs, in payload order, with their controls.
struct LockRow {
    const char* input;
    // Object name of the drop-down list; addLockGroup appends "Label" to it to name the caption
    // beside the list.
    const char* control;
    const char* label;
};
// Row i belongs to `lockChoices_[i]`: addLockGroup and lockActions use one index for both, so this
// table needs an entry for each of those lists.
constexpr LockRow kLockRows[] = {
    {"kill-password", "ComboBoxTagLockKill", QT_TRANSLATE_NOOP("Orvanta", "灭活密码")},
    {"access-password", "ComboBoxTagLockAccess", QT_TRANSLATE_NOOP("Orvanta", "访问密码")},
    {"epc", "ComboBoxTagLockEpc", QT_TRANSLATE_NOOP("Orvanta", "EPC区")},
    {"tid", "ComboBoxTagLockTid", QT_TRANSLATE_NOOP("Orvanta", "TID区")},
    {"user", "ComboBoxTagLockUser", QT_TRANSLATE_NOOP("Orvanta", "用户区")},
};

// A lock choice's item and the action tag-lock reads for it, in the order of the list.
struct LockItem {
    const char* caption;
    const char* action;
};
// A list's current index is used directly as the index into this table, so caption and action must
// stay together in one entry. Entry 0 is what each list starts on.
constexpr LockItem kLockItems[] = {
    {QT_TRANSLATE_NOOP("Orvanta", "不变"), ""},
    {QT_TRANSLATE_NOOP("Orvanta", "解锁"), "unlock"},
    {QT_TRANSLATE_NOOP("Orvanta", "锁定"), "lock"},
    {QT_TRANSLATE_NOOP("Orvanta", "永久解锁"), "perma-unlock"},
    {QT_TRANSLATE_NOOP("Orvanta", "永久锁定"), "perma-lock"},
};

// The banks as tag-read and tag-write read them: the number first.
const char* const kBanks[] = {
    QT_TRANSLATE_NOOP("Orvanta", "00 保留区"),
    QT_TRANSLATE_NOOP("Orvanta", "01 EPC"),
    QT_TRANSLATE_NOOP("Orvanta", "02 TID"),
    QT_TRANSLATE_NOOP("Orvanta", "03 用户区"),
};
// Index into kBanks, not the number in the text; the two agree only while the banks stand in
// numeric order.
constexpr int kUserBank = 3;

// Captions shown through Ui::tr by the control makers.
const char* const kBankCaption = QT_TRANSLATE_NOOP("Orvanta", "存储区");
const char* const kStartCaption = QT_TRANSLATE_NOOP("Orvanta", "起始地址");
const char* const kCountCaption = QT_TRANSLATE_NOOP("Orvanta", "长度");
const char* const kPasswordCaption = QT_TRANSLATE_NOOP("Orvanta", "访问密码");
const char* const kDataCaption = QT_TRANSLATE_NOOP("Orvanta", "数据");
const char* const kReadCaption = QT_TRANSLATE_NOOP("Orvanta", "读取");
const char* const kTidCaption = QT_TRANSLATE_NOOP("Orvanta", "读TID");
const char* const kWriteCaption = QT_TRANSLATE_NOOP("Orvanta", "写入");

}  // namespace

// Creates all four groups before a click can arrive, so the click handlers use `words_`, `tid_`
// and `tidInfo_` without a null check.
TagMemoryPage::TagMemoryPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet11", Ui::tr("标签存储器"), host, parent) {
    addMemoryGroup();
    addPasswordGroup();
    addLockGroup();
    addKillGroup();
}

void TagMemoryPage::addMemoryGroup() {
    //   存储区 [bank]                 | word table
    //   起始地址 [start] 长度 [count]  |
    //   访问密码 [password]            |
    //           [读取] [读TID]         |
    //   数据 [data ....................................] [写入]
    //   TID [tid ...........................................]
    //       decoded TID
    // The fields on the left stand in a box of their own, so that Tab takes them before the table.
    QGroupBox* group = addGroup("GroupBoxTagMemory", Ui::tr("读写存储器"));
    // Four columns: in row 0 the box of fields takes columns 0 and 1 and the word table 2 and 3.
    // The data, TID and decoded TID rows below use the full width.
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    auto* place = new QWidget(group);
    place->setObjectName("TagMemoryPlace");
    auto* fields = new QGridLayout(place);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(4);
    QStringList banks;
    for (const char* bank : kBanks)
        banks << Ui::tr(bank);
    bank_ = makeDropDownList(place, "ComboBoxTagBank", banks, kUserBank);
    fields->addWidget(makeLabel(place, "ComboBoxTagBankLabel", kBankCaption), 0, 0);
    fields->addWidget(bank_, 0, 1, 1, 4);
    QLineEdit* start = makeEdit(place, "EditTagStart", "0");
    QLineEdit* count = makeEdit(place, "EditTagCount", "4");
    for (QLineEdit* edit : {start, count})
        edit->setMaximumWidth(48);
    fields->addWidget(makeLabel(place, "EditTagStartLabel", kStartCaption), 1, 0);
    fields->addWidget(start, 1, 1);
    fields->addWidget(makeLabel(place, "EditTagCountLabel", kCountCaption), 1, 2);
    fields->addWidget(count, 1, 3);
    fields->addWidget(makeLabel(place, "EditTagPasswordLabel", kPasswordCaption), 2, 0);
    fields->addWidget(makePasswordEdit(place, "EditTagPassword"), 2, 1, 1, 4);
    auto* buttons = new QHBoxLayout;
    QPushButton* read = makeButton(place, "ButtonTagRead", kReadCaption);
    // Marks a button whose click is connected in this class. ButtonTagWrite below has neither the
    // mark nor a connection here.
    read->setProperty(kOwnClick, true);
    connect(read, &QPushButton::clicked, this, &TagMemoryPage::readClick);
    buttons->addWidget(read);
    QPushButton* tidButton = makeButton(place, "ButtonTagTid", kTidCaption);
    tidButton->setProperty(kOwnClick, true);
    connect(tidButton, &QPushButton::clicked, this, &TagMemoryPage::tidClick);
    buttons->addWidget(tidButton);
    fields->addLayout(buttons, 3, 1, 1, 4);
    // The bank list and the password span columns 1 to 4 and so grow with this stretch, while the
    // start and count fields keep their narrow columns.
    fields->setColumnStretch(4, 1);
    grid->addWidget(place, 0, 0, 1, 2);

    // Starts without rows; showWords fills the three columns in the order of the header labels:
    // address, hex, ASCII.
    words_ = new QTableWidget(0, 3, group);
    words_->setObjectName("TableTagWords");
    words_->setAccessibleName(Ui::tr("读取的字"));
    words_->setHorizontalHeaderLabels({Ui::tr("字地址"), Ui::tr("十六进制"), "ASCII"});
    words_->verticalHeader()->setVisible(false);
    words_->verticalHeader()->setDefaultSectionSize(words_->fontMetrics().height() + 6);
    words_->horizontalHeader()->setStretchLastSection(true);
    words_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    words_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    words_->setSelectionBehavior(QAbstractItemView::SelectRows);
    words_->setMinimumWidth(160);
    // As high as the fields beside it, whatever a read fills in (it scrolls).
    words_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // With the vertical size hint ignored, this minimum is what keeps the table from shrinking
    // away.
    words_->setMinimumHeight(80);
    grid->addWidget(words_, 0, 2, 1, 2);

    grid->addWidget(makeLabel(group, "EditTagDataLabel", kDataCaption), 1, 0);
    QLineEdit* data = makeEdit(group, "EditTagData", QString());
    data->setPlaceholderText(Ui::tr("十六进制，每字4位"));
    grid->addWidget(data, 1, 1, 1, 2);
    grid->addWidget(makeButton(group, "ButtonTagWrite", kWriteCaption), 1, 3);

    grid->addWidget(makeLabel(group, "EditTagTidLabel", "TID"), 2, 0);
    tid_ = makeEdit(group, "EditTagTid", QString());
    tid_->setReadOnly(true);
    grid->addWidget(tid_, 2, 1, 1, 3);
    tidInfo_ = makeLabel(group, "LabelTagTidInfo", QString());
    tidInfo_->setWordWrap(true);
    tidInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(tidInfo_, 3, 1, 1, 3);
    grid->setColumnStretch(2, 1);
}

void TagMemoryPage::addPasswordGroup() {
    QGroupBox* group = addGroup("GroupBoxTagPassword", Ui::tr("设置密码"));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    // passwordClick finds the edits by these same names, and a pair it cannot find is not
    // compared, so a name changed here must be changed there too.
    const struct {
        const char *edit, *again, *label, *againLabel, *caption;
    } rows[] = {
        {"EditTagNewAccess", "EditTagNewAccessAgain", "EditTagNewAccessLabel",
         "EditTagNewAccessAgainLabel", QT_TRANSLATE_NOOP("Orvanta", "新访问密码")},
        {"EditTagNewKill", "EditTagNewKillAgain", "EditTagNewKillLabel", "EditTagNewKillAgainLabel",
         QT_TRANSLATE_NOOP("Orvanta", "新灭活密码")},
    };
    int line = 0;
    for (const auto& row : rows) {
        grid->addWidget(makeLabel(group, row.label, row.caption), line, 0);
        grid->addWidget(makePasswordEdit(group, row.edit), line, 1);
        grid->addWidget(makeLabel(group, row.againLabel, QT_TRANSLATE_NOOP("Orvanta", "确认")),
                        line, 2);
        grid->addWidget(makePasswordEdit(group, row.again), line, 3);
        ++line;
    }
    QPushButton* set =
        makeButton(group, "ButtonTagPassword", QT_TRANSLATE_NOOP("Orvanta", "设置密码"));
    set->setProperty(kOwnClick, true);
    connect(set, &QPushButton::clicked, this, &TagMemoryPage::passwordClick);
    grid->addWidget(set, 1, 4);
}

void TagMemoryPage::addLockGroup() {
    QGroupBox* group = addGroup("GroupBoxTagLock", Ui::tr("锁定"));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    QStringList items;
    for (const LockItem& item : kLockItems)
        items << Ui::tr(item.caption);
    for (std::size_t i = 0; i < lockChoices_.size(); ++i) {
        const LockRow& row = kLockRows[i];
        const int line = static_cast<int>(i / 2);
        const int column = static_cast<int>(i % 2) * 2;
        QComboBox* choice = makeDropDownList(group, row.control, items, 0);
        const QString labelName = QString(row.control) + "Label";
        // The temporary byte array lives until the end of this statement, so the pointer holds for
        // the makeLabel call and no longer.
        grid->addWidget(makeLabel(group, labelName.toUtf8().constData(), row.label), line, column);
        grid->addWidget(choice, line, column + 1);
        // Connected after the list has its items, so that filling it does not call showPayload
        // while `payload_` is not yet created.
        connect(choice, &QComboBox::currentIndexChanged, this, &TagMemoryPage::showPayload);
        lockChoices_[i] = choice;
    }
    auto* payloadRow = new QHBoxLayout;
    payload_ = makeLabel(group, "LabelTagLockPayload", QString());
    payload_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    payloadRow->addWidget(payload_);
    payloadRow->addStretch(1);
    QPushButton* lock = makeButton(group, "ButtonTagLock", QT_TRANSLATE_NOOP("Orvanta", "锁定"));
    lock->setProperty(kOwnClick, true);
    connect(lock, &QPushButton::clicked, this, &TagMemoryPage::lockClick);
    payloadRow->addWidget(lock);
    grid->addWidget(
        makeLabel(group, "LabelTagLockPayloadLabel", QT_TRANSLATE_NOOP("Orvanta", "锁定参数")), 2,
        2);
    grid->addLayout(payloadRow, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // No index has changed since the lists were connected, so the first text has to be set by
    // hand, once the lists and `payload_` exist.
    showPayload();
}

void TagMemoryPage::addKillGroup() {
    QGroupBox* group = addGroup("GroupBoxTagKill", Ui::tr("灭活"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(
        makeLabel(group, "EditTagKillPasswordLabel", QT_TRANSLATE_NOOP("Orvanta", "灭活密码")));
    row->addWidget(makePasswordEdit(group, "EditTagKillPassword"));
    row->addStretch(1);
    QPushButton* kill = makeButton(group, "ButtonTagKill", QT_TRANSLATE_NOOP("Orvanta", "灭活"));
    kill->setProperty(kOwnClick, true);
    connect(kill, &QPushButton::clicked, this, &TagMemoryPage::killClick);
    row->addWidget(kill);
}

// Takes the inputs of the button's command from the page's controls, then lays `extra` over them.
// A value in `extra` wins over one read from a control: that is how lockClick passes action words
// such as "lock" for the lists. For an unknown button only `extra` is returned.
pages::Inputs TagMemoryPage::inputsOf(const char* button, const pages::Inputs& extra) const {
    const pages::Command* command = pages::findButton(button);
    pages::Inputs inputs = command ? readInputs(*this, *command) : pages::Inputs{};
    for (const auto& [name, value] : extra)
        inputs[name] = value;
    return inputs;
}

void TagMemoryPage::readClick() {
    // Emptied at the click, so a read that is refused or fails does not leave the words of an
    // earlier one on show.
    words_->setRowCount(0);
    // The empty question means no confirmation. The callback holds a pointer to this page, which
    // must still exist when the outcome arrives.
    runConfirmed("ButtonTagRead", inputsOf("ButtonTagRead"), QString(),
                 [this](const link::Outcome& outcome) { showWords(outcome); });
}

void TagMemoryPage::tidClick() {
    // The fields show the tag that answered this read, or nothing.
    tid_->clear();
    tidInfo_->clear();
    runConfirmed("ButtonTagTid", inputsOf("ButtonTagTid"), QString());
}

void TagMemoryPage::showWords(const link::Outcome& outcome) {
    // Cleared again because another read's outcome may have filled the table since the click; a
    // failure or an answer without words then leaves it empty.
    words_->setRowCount(0);
    const std::string hex = pages::outcomeValue(outcome, "words");
    if (outcome.verdict != link::Verdict::Success || hex.empty())
        return;
    // The start address comes from the outcome, not from the edit, whose text may have changed
    // since the click. If it does not parse, the rows count from 0.
    const auto start = link::toolkitInt(pages::outcomeValue(outcome, "start"));
    const auto rows = pages::wordRows(static_cast<std::uint16_t>(start ? *start : 0), hex);
    words_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const pages::WordRow& row = rows[static_cast<std::size_t>(r)];
        int column = 0;
        // The table takes ownership of each new item. The order of the cells must match the header
        // labels.
        for (const std::string& cell : {row.address, row.hex, row.ascii})
            words_->setItem(r, column++, new QTableWidgetItem(QString::fromStdString(cell)));
    }
}

void TagMemoryPage::passwordClick() {
    // Typed twice: a password mistyped once would lock the operator out of the tag.
    const struct {
        // The captions repeat texts marked for translation in addPasswordGroup and must stay
        // identical to them for Ui::tr to find the translation.
        const char *edit, *again, *caption;
    } pairs[] = {{"EditTagNewAccess", "EditTagNewAccessAgain", "新访问密码"},
                 {"EditTagNewKill", "EditTagNewKillAgain", "新灭活密码"}};
    for (const auto& pair : pairs) {
        const auto* edit = findChild<QLineEdit*>(pair.edit);
        const auto* again = findChild<QLineEdit*>(pair.again);
        // Compares the texts as typed, case included, so "00ab" and "00AB" differ. Two empty
        // fields count as equal here; whether an empty password is accepted is left to the
        // command's prepare.
        if (edit && again && edit->text() != again->text()) {
            host().showError(Ui::tr("%1与确认不一致，未发送").arg(Ui::tr(pair.caption)));
            return;
        }
    }
    runConfirmed("ButtonTagPassword", inputsOf("ButtonTagPassword"), QString());
}

pages::Inputs TagMemoryPage::lockActions() const {
    pages::Inputs actions;
    for (std::size_t i = 0; i < lockChoices_.size(); ++i) {
        // A list that is missing or has nothing selected (index -1) counts as entry 0. Otherwise
        // the index picks the action: with `epc` at index 2, i = 2 gives actions["epc"] = "lock".
        const int item = lockChoices_[i] ? std::max(0, lockChoices_[i]->currentIndex()) : 0;
        actions[kLockRows[i].input] = kLockItems[item].action;
    }
    return actions;
}

QString TagMemoryPage::payloadText(const pages::Inputs& actions) {
    // Choices that make no valid lock give an empty text, which showPayload replaces with its own
    // wording.
    const auto choice = pages::lockChoiceInput(actions);
    if (!choice)
        return {};
    return QString::fromStdString(
        link::bytesToHexText(link::lockPayloadBytes(link::lockPayload(*choice))));
}

// The common path of the clicks handled here: find the command, prepare the job, ask if there is a
// question, submit. Each step can end it, and `done` is handed on only with a submitted job.
void TagMemoryPage::runConfirmed(const char* button, const pages::Inputs& inputs,
                                 const QString& question, PageDone done) {
    const pages::Command* command = pages::findButton(button);
    if (command == nullptr)
        return;
    // Refused inputs are shown before any question: nothing to confirm.
    auto job = command->prepare(inputs, host().address());
    if (!job) {
        host().showOutcome(link::Outcome::badInput(job.error()));
        return;
    }
    // An empty question skips confirm() altogether. A refusal drops the prepared job, and nothing
    // reaches the host's submit.
    if (!question.isEmpty() && !host().confirm(question))
        return;
    // Both are moved from here, so neither may be used after this call.
    host().submit(std::move(*job), std::move(done));
}

void TagMemoryPage::lockClick() {
    // The window asks itself; the command's own confirmation is given with the answer.
    pages::Inputs inputs = inputsOf("ButtonTagLock", lockActions());
    // Must be set before runConfirmed, which prepares the command ahead of asking the operator.
    inputs["yes"] = "1";
    const auto choice = pages::lockChoiceInput(inputs);
    const std::string permanent = choice ? pages::permanentText(*choice) : std::string();
    // Only a lock with a permanent part is asked about; its question names that part and shows the
    // payload. If the choices are not valid, `permanent` is empty too, and runConfirmed shows the
    // error from prepare instead of a question.
    const QString question = permanent.empty()
                                 ? QString()
                                 : Ui::tr("将%1（锁定参数 %2），以后永远无法撤销。确定吗？")
                                       .arg(QString::fromStdString(permanent), payloadText(inputs));
    runConfirmed("ButtonTagLock", inputs, question);
}

// Unlike a lock, a kill is asked about every time, as the question is a fixed text. "yes" is given
// in advance for the same reason as in lockClick, and the question still stands between the
// prepared job and its submission.
void TagMemoryPage::killClick() {
    runConfirmed("ButtonTagKill", inputsOf("ButtonTagKill", {{"yes", "1"}}),
                 Ui::tr("灭活后标签永远不会再应答，无法恢复。确定灭活吗？"));
}

// Runs at each change of a lock list. It uses the same lockActions as lockClick, so the payload on
// show matches the lists as they stand; nothing is sent to the reader for it.
void TagMemoryPage::showPayload() {
    const QString payload = payloadText(lockActions());
    payload_->setText(payload.isEmpty() ? Ui::tr("（未选择）") : payload);
}

}  // namespace orvanta::app
